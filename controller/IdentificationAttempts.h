// What an identification tried before it gave up, so that "No device found."
// can say it: the port, and each slave address, line setting and
// communication mode that was asked for the serial number. A user sees at once
// that the address (or the speed) was not the device's.
#pragma once

#include <string>
#include <vector>

namespace modbus {
class ModbusLink;
struct PortSettings;
}

// "9600 8N1 RTU", as line settings are written on site.
std::string lineText(const modbus::PortSettings& settings);

class IdentificationAttempts {
public:
    explicit IdentificationAttempts(modbus::ModbusLink& link);

    // One probe at `address` in communication `mode`, under the line settings the link holds now.
    void note(int address, int mode);
    // A scan of the slave addresses `first` to `last` in `mode`, under the line settings the link holds now.
    void noteScan(int first, int last, int mode);

    // `failure` (e.g. "No device found.") with the port and the settings tried below it, in the order
    // they were tried, each once, and what to check next.
    std::string report(const std::string& failure) const;

private:
    std::string nextSteps() const;
    void noteAttempt(const std::string& addresses, int mode);

    modbus::ModbusLink& link_;
    std::vector<std::string> tried_;
};
