// Character time and RTU end-of-frame silence for the line settings, in ms.
#pragma once

#include "modbus/PortSettings.h"

namespace modbus {

struct LineTiming {
    int charTimeMs;  // T1
    int frameGapMs;  // T2
};

// Bits per character is 1 start bit + data bits + parity bit + stop bits (9..12).
LineTiming LookUpTiming(int baud, int bitsPerCharacter);
int BitsPerCharacter(int dataBits, bool parity, int stopBits);
// The silence that must separate two RTU frames: 3.5 characters, and 1.75 ms
// at any speed above 19200 bit/s, in microseconds.
long InterFrameGapMicros(int baud, int bitsPerCharacter);

}  // namespace modbus
