#include "app/WindowClosing.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace app {

bool closeOtherWindows(const QWidget& mainWindow)
{
    // Closing one may delete others (a dialog owned by a window that goes): each is held weakly.
    std::vector<QPointer<QWidget>> others;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &mainWindow && widget->isWindow() && widget->isVisible()) others.emplace_back(widget);
    for (const QPointer<QWidget>& other : others)
        if (other && other->isVisible() && !other->close()) return false;
    return true;
}

}  // namespace app
