// Acts in a window a command opens and waits in, the way a person answers it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace apptest {

// Acts in the first top-level window of type W once it shows, while `command` runs.
template <typename W>
bool whileShown(const std::function<void()>& command, const std::function<void(W&)>& act)
{
    bool acted = false;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<W*>(widget);
            if (window != nullptr && window->isVisible() && !acted) {
                acted = true;
                poll.stop();
                act(*window);
                return;
            }
        }
        if (++tries > 3000) poll.stop();
    });
    poll.start(10);
    command();
    return acted;
}

}  // namespace apptest
