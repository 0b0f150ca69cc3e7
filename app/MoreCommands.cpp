#include "app/MoreCommands.h"

#include "app/Configform.h"
#include "app/ShortcutsWindow.h"
#include "app/ToolBarFit.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace app {

MoreCommands::MoreCommands(TEConfigForm& window, const Entries& entries, const QIcon& picture)
    : QObject(&window), window_(window)
{
    setObjectName("moreCommands");
    menu_ = new QMenu("More commands", &window);
    menu_->setObjectName("moreCommandsMenu");
    // The entries' hints say what each does, as the tool buttons' do.
    menu_->setToolTipsVisible(true);
    menu_->addAction(entries.compareFile);
    menu_->addAction(entries.compareDevice);
    menu_->addAction(entries.changeLog);
    menu_->addSeparator();
    menu_->addAction(entries.monitor);
    menu_->addAction(entries.find);
    beforeGuide_ = menu_->addSeparator();
    menu_->addAction(entries.guide);
    shortcuts_ = menu_->addAction("Keyboard shortcuts");
    shortcuts_->setObjectName("menuKeyboardShortcuts");
    shortcuts_->setToolTip("Every key of this window and the command it runs");
    shortcuts_->setStatusTip(shortcuts_->toolTip());
    connect(shortcuts_, &QAction::triggered, this, &MoreCommands::showShortcuts);

    // Not one of the commands a running transfer disables: the monitor and the guide stay in reach meanwhile.
    auto* more = new QAction(picture, "More", &window);
    more->setObjectName("menuMoreCommands");
    const QString hint = "More commands: compare, change log, communication monitor, find, user guide, keyboard "
                         "shortcuts";
    more->setToolTip(hint);
    more->setStatusTip(hint);
    more->setMenu(menu_);
    window.mainMenuToolBar->addAction(more);
    button_ = qobject_cast<QToolButton*>(window.mainMenuToolBar->widgetForAction(more));
    if (button_ != nullptr) {
        button_->setObjectName("menuMoreCommandsButton");
        // The whole button opens the list at once, by a click or by Space, as a menu bar's title does.
        button_->setPopupMode(QToolButton::InstantPopup);
        button_->setAccessibleName("More commands");
        button_->setAccessibleDescription(hint);
        button_->setFocusPolicy(Qt::TabFocus);
    }
    fitToolButtons(*window.mainMenuToolBar);
}

void MoreCommands::setScanCommand(QAction* scan)
{
    if (scan == nullptr || scan_ != nullptr) return;
    scan_ = scan;
    menu_->insertAction(beforeGuide_, scan);
}

ShortcutsWindow* MoreCommands::shortcutsWindow() const { return shortcutsWindow_; }

void MoreCommands::showShortcuts()
{
    if (!shortcutsWindow_) shortcutsWindow_ = new ShortcutsWindow(window_);
    shortcutsWindow_->showKeys();
}

}  // namespace app
