// Shift+F10 opens the context menu of the control with the focus, in every
// window of the program, as the menu key and the right button do. The window
// system turns only the menu key into a context-menu request.
#pragma once

#include <QKeySequence>
#include <QObject>

namespace app {

class MenuKey : public QObject {
    Q_OBJECT
public:
    explicit MenuKey(QObject* owner);
    ~MenuKey() override;

    // The key, and what it does as the list of the window's keys says it.
    static QKeySequence keys() { return QKeySequence(Qt::SHIFT | Qt::Key_F10); }
    static constexpr const char* kCommand = "Context menu of the control with the focus";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace app
