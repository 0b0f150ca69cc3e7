// The master's line settings as one value: what the Port Setup dialog shows,
// the settings file keeps, the command line may override and the worker runs
// the line with. Copy it, change what you need and hand the whole value back
// (ModbusLink::applySettings), so every holder of the settings agrees.
#pragma once

#include "modbus/ModbusCodec.h"

#include <iterator>

namespace modbus {

// The speeds the program offers, by the index every list, file and device register uses.
inline constexpr int kSpeeds[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
inline constexpr int kSpeedCount = static_cast<int>(std::size(kSpeeds));
inline constexpr int kSpeedIndex9600 = 3;

// The most registers one request of a combined transfer carries unless told otherwise:
// what one read answer holds.
inline constexpr int kLargestRequestDefault = 125;

struct PortSettings {
    int port = 0;  // COM number or network port number; 0 for none
    int speedIndex = kSpeedIndex9600;
    int dataBitsIndex = 0;  // 8 bits, 7 bits
    int parityIndex = 0;    // none, even, odd
    int stopBitsIndex = 0;  // 1 bit, 2 bits
    int protocol = ProtocolAscii;
    int commMode = ModeStandard;
    int tries = 3;
    int responseTimeoutMs = 500;
    int rtuTimeoutMs = 0;
    int slaveAddress = 1;
    // Take an answer only after the long turnaround and closing silence, for a device that needs them.
    bool writtenTiming = false;
    // Join neighbouring registers into requests of at most `largestRequest` registers.
    bool combineRegisters = false;
    int largestRequest = kLargestRequestDefault;

    bool operator==(const PortSettings&) const = default;
};

// `wanted` with every field that lies outside its range replaced by `kept`'s,
// so a value the line cannot take changes nothing. The port is kept as it is:
// choosing one is opening it, which the holder does.
PortSettings WithinRanges(const PortSettings& wanted, const PortSettings& kept);

}  // namespace modbus
