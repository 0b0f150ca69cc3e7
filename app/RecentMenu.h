// Load's drop-down on the tool bar: the recent configurations, newest first.
// A click on the button still opens the file dialog; the arrow, or Down on
// the button reached with Tab, opens the list. An entry loads as Load does.
#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QToolButton;
class QWidget;
class TEConfigForm;

namespace app {

class RecentMenu : public QObject {
    Q_OBJECT
public:
    // Lives as long as the window, as its child.
    explicit RecentMenu(TEConfigForm& window);

    QMenu* menu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // From the settings file each time: a save or a load since, or another window of the program, changed it.
    void refill();

    TEConfigForm& window_;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    // Where the user was typing when the list opened: that edit is left, its limits applied, before the load.
    QPointer<QWidget> focusBefore_;
};

}  // namespace app
