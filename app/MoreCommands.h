// The window's commands beyond the tool bar, in sight: a "More" drop-down at
// the bar's end. Its entries are the window's own command actions (compare,
// change log, monitor, find, user guide), not copies, so each shows the key
// that runs it, is greyed exactly when that key does nothing, and no key is
// registered twice. Keyboard shortcuts is its own entry.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QIcon;
class QMenu;
class QToolButton;
class TEConfigForm;

namespace app {

class ShortcutsWindow;

class MoreCommands : public QObject {
    Q_OBJECT
public:
    struct Entries {
        QAction* compareFile = nullptr;
        QAction* compareDevice = nullptr;
        QAction* changeLog = nullptr;
        QAction* monitor = nullptr;
        QAction* find = nullptr;
        QAction* guide = nullptr;
    };

    // Adds the drop-down, with `picture` on its button, to the end of the window's tool bar.
    MoreCommands(TEConfigForm& window, const Entries& entries, const QIcon& picture);

    // The scan for devices, offered after Find once the window has one (one at a time).
    void setScanCommand(QAction* scan);

    QToolButton* button() const { return button_; }
    QMenu* menu() const { return menu_; }
    QAction* shortcutsAction() const { return shortcuts_; }
    // Null until first shown.
    ShortcutsWindow* shortcutsWindow() const;
    void showShortcuts();

private:
    TEConfigForm& window_;
    QMenu* menu_ = nullptr;
    QToolButton* button_ = nullptr;
    QAction* beforeGuide_ = nullptr;
    QPointer<QAction> scan_;
    QAction* shortcuts_ = nullptr;
    QPointer<ShortcutsWindow> shortcutsWindow_;
};

}  // namespace app
