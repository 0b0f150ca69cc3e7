/*
 * Records each identification attempt as one readable line and turns those lines into a failure
 * report. note and noteScan build the address part and hand it to noteAttempt. noteAttempt reads
 * the link's line settings at call time, so an attempt must be noted while the link still holds
 * the settings it was made with. A repeated line is kept once, in first-seen order. report writes
 * the selected port, a hint for a silent network connection, the tried lines and nextSteps, which
 * checks whether the factory line was among them.
 */
#include "controller/IdentificationAttempts.h"

#include "modbus/ModbusCodec.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "modbus/PortSettingsFile.h"
#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"

#include <algorithm>

namespace {

std::string item(const QStringList& items, int index)
{
    // An index outside its list shows as "?" instead of failing, so a corrupt setting still yields
    // a readable line.
    return index >= 0 && index < items.size() ? items[index].toStdString() : "?";
}

// How the attempt at the instruments' factory line is written down.
constexpr const char* kFactoryAttempt = "address 1, 9600 8N1 RTU, Standard mode";

}  // namespace

std::string lineText(const modbus::PortSettings& settings)
{
    const std::string parity = item(modbus::ParityItems(), settings.parityIndex);
    // Only the first character of the data-bits, parity and stop-bits items is used, so "8",
    // "None" and "1" give "8N1". Any protocol other than RTU is written as ASCII.
    return item(modbus::SpeedItems(), settings.speedIndex) + " " +
           item(modbus::DataBitsItems(), settings.dataBitsIndex).substr(0, 1) + parity.substr(0, 1) +
           item(modbus::StopBitsItems(), settings.stopBitsIndex).substr(0, 1) + " " +
           (settings.protocol == modbus::ProtocolRtu ? "RTU" : "ASCII");
}

IdentificationAttempts::IdentificationAttempts(modbus::ModbusLink& link) : link_(link) {}

void IdentificationAttempts::note(int address, int mode) { noteAttempt("address " + std::to_string(address), mode); }

void IdentificationAttempts::noteScan(int first, int last, int mode)
{
    // A one-address scan is written exactly like a single probe, so both collapse into one line
    // when duplicates are dropped.
    if (first == last) return note(first, mode);
    noteAttempt("addresses " + std::to_string(first) + "-" + std::to_string(last), mode);
}

void IdentificationAttempts::noteAttempt(const std::string& addresses, int mode)
{
    const std::string attempt =
        addresses + ", " + lineText(link_.settings()) + ", " + item(modbus::CommModeItems(), mode) + " mode";
    // A linear search keeps the order the attempts were made in and drops exact repeats.
    if (std::find(tried_.begin(), tried_.end(), attempt) == tried_.end()) tried_.push_back(attempt);
}

std::string IdentificationAttempts::report(const std::string& failure) const
{
    const int port = link_.SelectedPort();
    std::string text = failure + "\r\n\r\n";
    // With no port selected, the tried lines and next steps are left out.
    if (port <= 0) return text + "No port is selected.";
    text += "Port: " + platform::portDisplayName(port);
    const std::string device = platform::devicePathForPort(port);
    if (platform::isNetworkPort(port)) {
        const modbus::TModThread* thread = link_.ModThread();
        // The hint appears only when the connection is open and nothing has been heard since it
        // opened. A network port never shows a device path.
        if (thread && thread->IsPortOpen() && !thread->HeardSinceOpen())
            text += "\r\nThe server accepted the connection, but nothing came back through it: no device answers "
                    "behind it (check the server's serial line and the bus).";
    } else if (!device.empty()) {
        text += " (" + device + ")";
    }
    text += "\r\nTried:";
    for (const std::string& attempt : tried_) text += "\r\n  " + attempt;
    return text + "\r\n\r\n" + nextSteps();
}

std::string IdentificationAttempts::nextSteps() const
{
    std::string steps =
        "Check that the instrument is powered and its cable is connected to this port (on RS-485: A to A, B to B), "
        "that this is the port the instrument is on, and that the speed and slave address are the instrument's.";
    const bool factoryLineTried =
        std::any_of(tried_.begin(), tried_.end(), [](const std::string& attempt) {
            // The line is matched as a prefix at position 0, so only a single probe at address 1
            // in Standard mode at 9600 8N1 RTU counts. A scan starting at 1 is written "addresses
            // 1-…" and does not count.
            return attempt.rfind(kFactoryAttempt, 0) == 0;
        });
    return steps + (factoryLineTried ? " The factory line (9600 8N1 RTU, address 1) did not answer either."
                                     : " An instrument at its factory settings answers at 9600 8N1 RTU, address 1.");
}
