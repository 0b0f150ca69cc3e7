#include "controller/BusScan.h"

#include "controller/Datacontrollerclass.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <utility>

namespace controller {

BusScan::BusScan(modbus::ModbusLink& link, ScanRequest request)
    : link_(link), request_(std::move(request)), attempts_(link)
{
}

std::vector<ScanLine> BusScan::linesFor(const modbus::PortSettings& set, const ScanRequest& request)
{
    std::vector<int> speeds{set.speedIndex};
    if (request.otherSpeeds)
        for (int speed = 0; speed < modbus::kSpeedCount; ++speed)
            if (speed != set.speedIndex) speeds.push_back(speed);
    const int setProtocol = set.protocol == modbus::ProtocolRtu ? modbus::ProtocolRtu : modbus::ProtocolAscii;
    std::vector<int> protocols{setProtocol};
    if (request.bothFramings)
        protocols.push_back(setProtocol == modbus::ProtocolRtu ? modbus::ProtocolAscii : modbus::ProtocolRtu);
    // Both framings at a speed before the next speed: a device's framing is more often unknown than its speed.
    std::vector<ScanLine> lines;
    for (int speed : speeds)
        for (int protocol : protocols) lines.push_back({speed, protocol});
    return lines;
}

int BusScan::totalProbes() const
{
    const int addresses = request_.lastAddress - request_.firstAddress + 1;
    return addresses * static_cast<int>(linesFor(link_.settings(), request_).size());
}

bool BusScan::run()
{
    const modbus::PortSettings before = link_.settings();
    modbus::TModThread* thread = link_.ModThread();
    const int modeBefore = thread != nullptr ? thread->CommMode() : before.commMode;
    const int total = totalProbes();
    int done = 0;
    for (const ScanLine& line : linesFor(before, request_)) {
        if (!tryLine(line, done, total)) break;
    }
    // The line as the user had it: a scan sets nothing, only "Use" of what it found does.
    modbus::PortSettings now = link_.settings();
    now.speedIndex = before.speedIndex;
    now.protocol = before.protocol;
    now.commMode = before.commMode;
    link_.applySettings(now);
    if (thread != nullptr) thread->SetCommMode(modeBefore);
    return !cancelled_;
}

bool BusScan::tryLine(const ScanLine& line, int& done, int total)
{
    modbus::PortSettings wanted = link_.settings();
    wanted.speedIndex = line.speedIndex;
    wanted.protocol = line.protocol;
    link_.applySettings(wanted);
    const int addresses = request_.lastAddress - request_.firstAddress + 1;
    const modbus::PortSettings applied = link_.settings();
    if (applied.speedIndex != line.speedIndex || applied.protocol != line.protocol) {
        // Locked settings: asking under the wrong line would list a device at a line it does not use.
        ++lockedLines_;
        done += addresses;
        return true;
    }
    attempts_.noteScan(request_.firstAddress, request_.lastAddress, request_.mode);
    for (int address = request_.firstAddress; address <= request_.lastAddress; ++address) {
        if (cancelled_) return false;
        if (probing) probing({done, total, address, applied, static_cast<int>(found_.size())});
        // A fresh controller for every address: nothing of the last device stays.
        DataController controller(&link_);
        link_.SelectCommMode(request_.mode);
        // The worker's own mode too: the fresh controller set it to standard behind the settings' back.
        if (modbus::TModThread* thread = link_.ModThread()) thread->SetCommMode(request_.mode);
        std::string message;
        const bool identified = controller.IdentifyAt(address, message);
        ++done;
        if (cancelled_) return false;
        if (!identified) continue;
        FoundDevice device;
        device.address = address;
        device.line = link_.settings();
        device.line.slaveAddress = address;
        device.line.commMode = request_.mode;
        device.model = controller.device.getModel();
        device.type = controller.device.getTypeDesignation();
        device.firmware = controller.device.getVersionText();
        device.serial = controller.device.getSerialText();
        found_.push_back(device);
        if (answered) answered(found_.back());
    }
    return true;
}

void BusScan::cancel()
{
    cancelled_ = true;
    if (modbus::TModThread* thread = link_.ModThread()) thread->AbortTransaction();
}

std::string BusScan::noneFoundReport() const
{
    std::string report = attempts_.report("No device found.");
    if (lockedLines_ > 0)
        report += "\r\nThe port's settings are locked, so the scan kept to the speed and framing set.";
    return report;
}

}  // namespace controller
