// The serial ports present now, with a name a person recognises: what the
// adapter says it is, the device it leads to, and the COM name the program uses,
// e.g. "FTDI FT232R USB UART /dev/ttyUSB0 (COM33)".
#pragma once

#include <string>
#include <vector>

namespace platform {

struct PresentPort {
    int number = 0;           // n of COMn
    std::string name;         // "COM" + n
    std::string devicePath;   // the device the port leads to (a link resolved)
    std::string displayName;  // ends in "(COMn)"
};

// In ascending port number; only ports with a real device behind them.
std::vector<PresentPort> discoverPorts();
// What the system knows of a tty device ("FTDI FT232R USB UART"), or "".
std::string deviceDescription(const std::string& devicePath);

}  // namespace platform
