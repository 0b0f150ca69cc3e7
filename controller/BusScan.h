// Finding the instruments on a line: each slave address of a range is asked
// for its identity, under the line as set or, when asked, under every speed
// and both framings as well. The command line's scan and the window's scan
// both run this, so they try the same things in the same order and say the
// same when nothing answers.
#pragma once

#include "controller/IdentificationAttempts.h"
#include "modbus/PortSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace modbus {
class ModbusLink;
}

namespace controller {

struct ScanRequest {
    int firstAddress = 1;
    int lastAddress = 247;
    int mode = modbus::ModeStandard;  // the communication mode asked in
    bool otherSpeeds = false;         // every speed the program offers, the one set first
    bool bothFramings = false;        // RTU and ASCII, the one set first
};

// One line a scan tries: a speed and a framing, the rest as set.
struct ScanLine {
    int speedIndex = modbus::kSpeedIndex9600;
    int protocol = modbus::ProtocolRtu;
    bool operator==(const ScanLine&) const = default;
};

struct FoundDevice {
    int address = 0;
    // The settings it answered under, with its address as the slave address.
    modbus::PortSettings line;
    std::string model;
    std::string type;
    std::string firmware;
    std::string serial;
};

// Where a scan is: the probe about to go out.
struct ScanStep {
    int done = 0;  // probes finished
    int total = 0;
    int address = 0;
    modbus::PortSettings line;
    int found = 0;
};

class BusScan {
public:
    BusScan(modbus::ModbusLink& link, ScanRequest request);

    // The lines tried, in order, for a line set as `set`.
    static std::vector<ScanLine> linesFor(const modbus::PortSettings& set, const ScanRequest& request);
    int totalProbes() const;

    // Told before each probe and of each device that answers, as it answers.
    std::function<void(const ScanStep&)> probing;
    std::function<void(const FoundDevice&)> answered;

    // Runs the whole scan; the line is as it was before when it returns. False when cancelled.
    bool run();
    // Stops the scan: the probe under way ends at once, no other follows. For
    // a handler that runs while a probe waits for its answer.
    void cancel();
    bool cancelled() const { return cancelled_; }

    const std::vector<FoundDevice>& found() const { return found_; }
    // Lines the scan could not switch to, because the port's settings are locked.
    int lockedLines() const { return lockedLines_; }
    // "No device found." with the port, each line and address range tried and what to check.
    std::string noneFoundReport() const;

private:
    bool tryLine(const ScanLine& line, int& done, int total);

    modbus::ModbusLink& link_;
    ScanRequest request_;
    IdentificationAttempts attempts_;
    std::vector<FoundDevice> found_;
    int lockedLines_ = 0;
    bool cancelled_ = false;
};

}  // namespace controller
