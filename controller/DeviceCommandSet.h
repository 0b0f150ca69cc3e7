// The single commands a connected device takes, as the device defines them:
// which registers take which value, the texts the program ends them with, and
// how long the device may stay silent afterwards. Sending them is the
// controller's, which checks the port and the device first.
#pragma once

#include "modbus/DeviceRegisters.h"

#include <array>
#include <cstdint>
#include <string>

namespace controller {

struct DeviceCommand {
    std::array<std::uint8_t, 2> value{};  // least significant byte first, as the master takes it
    int size = 2;                         // bytes the write moves
    int startRegister = 0;
    const char* noPortText = nullptr;
    const char* failureText = nullptr;
    // Acted on at once by the device: a second try could act twice.
    bool singleTry = false;
    // The device goes quiet after it: the program waits before going on.
    bool settles = false;
    std::string name;  // as the communication monitor names its transaction
};

class DeviceCommandSet {
public:
    static DeviceCommand lineCommand(int value);
    static DeviceCommand factoryReset();
    static DeviceCommand restart();
    static DeviceCommand shelfMode();
    // A total by its parameter name; "ALLTOTALS" clears every one.
    static DeviceCommand clearTotal(const std::string& name);

    // How long the device may stay silent after a command that settles; the
    // program's, not a session's: a new configuration keeps it.
    int settlingMs() const { return settlingMs_; }
    void setSettlingMs(int milliseconds) { settlingMs_ = milliseconds; }
    // Lets the settling time pass with the program's windows alive.
    void settle() const;

private:
    int settlingMs_ = modbus::reg::CommandSilenceMs;
};

}  // namespace controller
