// "Keyboard shortcuts": every key of the main window and the command it runs,
// listed afresh each time it is shown from the keys the window has registered,
// so a key added to the window is listed without anyone writing it down twice.
#pragma once

#include <QDialog>

class QLabel;
class QTreeWidget;

namespace app {

class ShortcutsWindow : public QDialog {
    Q_OBJECT
public:
    // `keysOf` is the window whose keys are listed; the list stays beside it, not in its way.
    explicit ShortcutsWindow(QWidget& keysOf);

    // Lists the keys as they are now and brings the list to the front.
    void showKeys();
    QTreeWidget* list() const { return list_; }

private:
    QWidget& keysOf_;
    QTreeWidget* list_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace app
