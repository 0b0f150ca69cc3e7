// Where the main window keeps its communication monitor: the traffic log fed
// by the master from the start (so the monitor, opened after a failure, shows
// what led to it), the window made on first use, and the ways to open it —
// Ctrl+T, the status strip's context menu, and the log data window.
#pragma once

#include "monitor/TrafficLog.h"

#include <QObject>

#include <memory>
#include <string>

class QAction;
class QWidget;

namespace modbus {
class TModbus;
}

namespace monitor {
class CommunicationMonitor;
}

namespace app {

class MonitorAccess : public QObject {
    Q_OBJECT
public:
    // Attaches the log to `strip`'s master and the opening action to `window` and to the strip's menu.
    MonitorAccess(QWidget& window, modbus::TModbus& strip, std::string settingsPath);
    ~MonitorAccess() override;

    // Shows the monitor (made now when it is the first time) or brings it to the front.
    void open();
    monitor::TrafficLog& log() { return log_; }
    // Null until first opened.
    monitor::CommunicationMonitor* window() const { return window_.get(); }
    QAction* action() const { return action_; }

private:
    monitor::TrafficLog log_;
    std::string settingsPath_;
    QWidget& owner_;
    modbus::TModbus& strip_;
    QAction* action_ = nullptr;
    std::unique_ptr<monitor::CommunicationMonitor> window_;
};

}  // namespace app
