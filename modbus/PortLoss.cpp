#include "modbus/PortLoss.h"

#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "platform/MessageSeam.h"
#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"
#include "platform/PortWatcher.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace modbus {
namespace {

std::string portText(int portNumber, const std::string& devicePath)
{
    if (platform::isNetworkPort(portNumber)) return "The network port " + platform::networkPortAddress(portNumber);
    std::string text = "The serial port COM" + std::to_string(portNumber);
    if (!devicePath.empty()) text += " (" + devicePath + ")";
    return text;
}

bool present(int portNumber)
{
    const auto ports = platform::presentPorts();
    return std::find(ports.begin(), ports.end(), portNumber) != ports.end();
}

}  // namespace

std::string PortDevicePath(int portNumber)
{
    const std::string path = platform::devicePathForPort(portNumber);
    if (path.empty() || platform::isNetworkPort(portNumber)) return path;
    std::error_code error;
    const auto device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

std::string PortGoneText(int portNumber, const std::string& devicePath, int error)
{
    return portText(portNumber, devicePath) + " is no longer available: " + std::strerror(error);
}

std::string PortBackText(int portNumber, const std::string& devicePath)
{
    return portText(portNumber, devicePath) + " is available again.\n\nOpen it again with the settings in use?";
}

PortReturnOffer::PortReturnOffer(ModbusLink& link, platform::PortWatcher& watcher, QObject* parent)
    : QObject(parent), link_(link)
{
    connect(&watcher, &platform::PortWatcher::portsChanged, this, &PortReturnOffer::portsChanged);
}

void PortReturnOffer::Lost(int portNumber)
{
    if (portNumber <= 0) return;
    lost_ = portNumber;
    // An adapter pulled out and put back at once is back before its hang-up
    // is told: the Port Setup dialog never saw it go, still holds the dead
    // line, and the watcher will bring no more news. Look now rather than
    // wait for a change that has already happened.
    QTimer::singleShot(0, this, [this] {
        const TModThread* thread = link_.ModThread();
        const bool deadLineHeld = thread && thread->IsPortOpen() && thread->LineLost();
        if (lost_ != 0 && deadLineHeld && present(lost_)) portsChanged();
    });
}

bool PortReturnOffer::stillWanted() const
{
    const TModThread* thread = link_.ModThread();
    if (!thread) return false;
    // Still open on the dead line, waiting to be opened again.
    if (thread->IsPortOpen()) return thread->PortNumber() == lost_ && thread->LineLost();
    // Released: nobody has chosen another port since.
    const int chosen = thread->PortNumber() != 0 ? thread->PortNumber() : thread->LastPortNumber();
    return chosen == lost_;
}

void PortReturnOffer::portsChanged()
{
    if (lost_ == 0 || asking_) return;
    if (!stillWanted()) {
        lost_ = 0;
        return;
    }
    if (!present(lost_)) return;
    const int port = lost_;
    asking_ = true;
    const platform::Message question{QCoreApplication::applicationName().toStdString() + " - Port Setup",
                                     PortBackText(port, PortDevicePath(port)), platform::MessageIcon::Question,
                                     platform::MessageButtons::YesNo};
    const bool reopen = platform::showMessage(question) == platform::MessageAnswer::Yes;
    asking_ = false;
    // The question ran an event loop: the user may have opened a port meanwhile.
    const bool wanted = stillWanted();
    lost_ = 0;
    if (!reopen || !wanted) return;
    TModThread* thread = link_.ModThread();
    // Through the link, so that the Port Setup dialog shows the port as well;
    // a dead line still open, or settings locked there, are opened directly.
    if (!thread->IsPortOpen()) link_.SelectPort(port);
    if (!thread->IsPortOpen() || thread->LineLost())
        thread->OpenPort(port, thread->SpeedIndex(), thread->DataBitsIndex(), thread->ParityIndex(),
                         thread->StopBitsIndex());
}

}  // namespace modbus
