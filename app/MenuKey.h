// Shift+F10 opens the context menu of the control with the focus, in every
// window of the program, as the menu key and the right button do. The window
// system turns only the menu key into a context-menu request.
#pragma once

#include <QObject>

namespace app {

class MenuKey : public QObject {
    Q_OBJECT
public:
    explicit MenuKey(QObject* owner);
    ~MenuKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace app
