#include "app/RecentMenu.h"

#include "app/Configform.h"
#include "app/ConfigurationFileCommands.h"
#include "app/RecentFiles.h"
#include "pages/Tabviewclass.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace app {

RecentMenu::RecentMenu(TEConfigForm& window) : QObject(&window), window_(window)
{
    button_ = qobject_cast<QToolButton*>(window.mainMenuToolBar->widgetForAction(window.menuLoadConfig));
    if (button_ == nullptr) return;
    menu_ = new QMenu(QStringLiteral("Recent configurations"), button_);
    menu_->setObjectName("recentFilesMenu");
    // The entries show the files' names cut short; the whole path is the tooltip.
    menu_->setToolTipsVisible(true);
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        focusBefore_ = QApplication::focusWidget();
        refill();
    });
    button_->setMenu(menu_);
    button_->setPopupMode(QToolButton::MenuButtonPopup);
    button_->installEventFilter(this);
}

void RecentMenu::refill()
{
    menu_->clear();
    const std::vector<std::string> files = recentFiles(window_.settingsFileName);
    if (files.empty()) {
        menu_->addAction(QStringLiteral("No recent configurations"))->setEnabled(false);
        return;
    }
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string file = files[index];
        QAction* entry = menu_->addAction(recentFileMenuText(static_cast<int>(index), file));
        entry->setObjectName(QStringLiteral("recentFile%1").arg(index + 1));
        entry->setToolTip(QString::fromStdString(file));
        entry->setStatusTip(QString::fromStdString(file));
        connect(entry, &QAction::triggered, this, [this, file] {
            // After the menu's own loop has ended: the load asks its questions in loops of their own.
            QMetaObject::invokeMethod(
                this,
                [this, file] {
                    TabView::CommitEditOf(focusBefore_.data());
                    window_.configurationFiles().loadFile(file);
                },
                Qt::QueuedConnection);
        });
    }
}

bool RecentMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A tool button has no key of its own for its menu: Down (or Alt+Down, F4) opens it, as on a combo box.
    if (watched == button_ && event->type() == QEvent::KeyPress && button_->isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_F4) {
            button_->showMenu();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
