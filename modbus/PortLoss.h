// What the program says when the serial port in use goes away (an adapter
// pulled out, a simulated instrument ended), and the offer to open it again
// once it is back.
#pragma once

#include <QObject>

#include <string>

namespace platform {
class PortWatcher;
}

namespace modbus {

class ModbusLink;

// The device COMn leads to now, links followed; the path itself when it leads nowhere.
std::string PortDevicePath(int portNumber);
// "The serial port COM9 (/dev/ttyUSB0) is no longer available: " and the system's text for `error`.
std::string PortGoneText(int portNumber, const std::string& devicePath, int error);
// The question that offers to open a port that came back.
std::string PortBackText(int portNumber, const std::string& devicePath);

// Remembers a port that went away while in use and, when the watcher sees it
// present again while the master has opened no other port meanwhile, asks
// (through the message seam) whether to open it again with the settings in use.
class PortReturnOffer : public QObject {
    Q_OBJECT
public:
    PortReturnOffer(ModbusLink& link, platform::PortWatcher& watcher, QObject* parent = nullptr);

    // The port in use went away.
    void Lost(int portNumber);
    // The port waited for, 0 when none.
    int LostPort() const { return lost_; }

private:
    void portsChanged();
    // The master has not moved on to another port since it lost this one.
    bool stillWanted() const;

    ModbusLink& link_;
    int lost_ = 0;
    bool asking_ = false;
};

}  // namespace modbus
