// The device's own line settings: what it listens with and answers in.
#pragma once

#include <string>

namespace sim {

enum class Protocol { Rtu, Ascii };

struct LineConfig {
    int address = 1;
    Protocol protocol = Protocol::Rtu;
    int speed = 9600;
    int stopBits = 1;
    char parity = 'N';  // kept and reported; a pseudo-terminal cannot carry it
    int dataBits = 8;   // likewise

    // Bits on the wire per character: start, data, parity, stop.
    int bitsPerCharacter() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
    std::string text() const;
};

// The speeds the instruments offer, by the index their COMSPEED register holds.
constexpr int kSpeeds[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
constexpr int kSpeedCount = 9;

// The factory line: 9600 8N1, RTU, slave address 1.
inline LineConfig factoryLine() { return LineConfig{}; }

}  // namespace sim
