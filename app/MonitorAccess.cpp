#include "app/MonitorAccess.h"

#include "portsetup/Modbus.h"
#include "modbus/Modthread.h"
#include "monitor/CommunicationMonitor.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace app {

MonitorAccess::MonitorAccess(QWidget& window, modbus::TModbus& strip, std::string settingsPath)
    : settingsPath_(std::move(settingsPath)), owner_(window), strip_(strip)
{
    if (modbus::TModThread* master = strip_.ModThread()) master->SetTrafficQueue(log_.queue());

    action_ = new QAction(QString::fromLatin1(monitor::CommunicationMonitor::kTitle), &window);
    action_->setObjectName("menuCommunicationMonitor");
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // The monitor only watches: it opens whatever the window is doing, a transfer included.
    action_->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action_);
    connect(action_, &QAction::triggered, this, &MonitorAccess::open);
    if (QMenu* menu = strip_.ContextMenu()) menu->addAction(action_);
}

MonitorAccess::~MonitorAccess()
{
    if (modbus::TModThread* master = strip_.ModThread(); master && master->Traffic() == log_.queue())
        master->SetTrafficQueue(nullptr);
}

void MonitorAccess::open()
{
    // A window of its own (no parent): a modal window of the program, such as the
    // log data window, must not block it.
    if (!window_) {
        window_ = std::make_unique<monitor::CommunicationMonitor>(log_, settingsPath_);
        window_->setOwner(&owner_);
    }
    window_->showMonitor();
}

}  // namespace app
