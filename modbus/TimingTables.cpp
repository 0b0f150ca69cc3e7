/*
 * Works out the line timing for a speed and a character size: a character time and a frame gap in
 * milliseconds, looked up in two tables indexed by character size and speed, plus the RTU
 * inter-frame silence in microseconds, computed directly.
 */
#include "modbus/TimingTables.h"

#include <algorithm>

namespace modbus {
namespace {

// Rows: 9, 10, 11, 12 bits per character; columns: the speeds of kSpeeds.
constexpr int kCharTimeTable[4][kSpeedCount] = {
    {9, 5, 3, 2, 2, 2, 2, 2, 2},
    {10, 5, 3, 2, 2, 2, 2, 2, 2},
    {11, 6, 3, 2, 2, 2, 2, 2, 2},
    {11, 6, 4, 2, 2, 2, 2, 2, 2},
};
// This table has the same rows and columns as the character-time table, and LookUpTiming reads
// both at the same row and column.
constexpr int kFrameGapTable[4][kSpeedCount] = {
    {29, 15, 8, 4, 3, 3, 2, 2, 2},
    {32, 16, 9, 5, 4, 3, 2, 2, 2},
    {35, 18, 9, 5, 4, 3, 2, 2, 2},
    {37, 19, 10, 6, 4, 3, 2, 2, 2},
};

// Steps right while the next listed speed is at most `baud`. A speed between two listed ones takes
// the lower one's column, and a speed below the first takes column 0.
int speedColumn(int baud)
{
    int column = 0;
    while (column + 1 < kSpeedCount && baud >= kSpeeds[column + 1]) ++column;
    return column;
}

}  // namespace

// Adds one start bit. For example, 8 data bits with parity and 1 stop bit make 11.
int BitsPerCharacter(int dataBits, bool parity, int stopBits) { return 1 + dataBits + (parity ? 1 : 0) + stopBits; }

long InterFrameGapMicros(int baud, int bitsPerCharacter)
{
    // Any speed above 19200, and a zero or negative speed, returns the fixed 1750 µs. The second
    // case also avoids a division by zero below.
    if (baud > 19200 || baud <= 0) return 1750;
    // 3.5 characters, rounded up: a gap one microsecond short is no gap.
    const long long bitTimes = 7LL * bitsPerCharacter * 1000000LL;
    // Computes 3.5 × bits × 10^6 / baud as 7 × bits × 10^6 / (2 × baud), rounded up by adding the
    // divisor less one. For example, at 9600 baud with 11 bits: 77,000,000 / 19,200 = 4010.4,
    // which gives 4011 µs.
    return static_cast<long>((bitTimes + 2LL * baud - 1) / (2LL * baud));
}

LineTiming LookUpTiming(int baud, int bitsPerCharacter)
{
    // Character sizes outside 9..12 are clamped to the nearest table row.
    const int row = std::clamp(bitsPerCharacter, 9, 12) - 9;
    const int column = speedColumn(baud);
    return {kCharTimeTable[row][column], kFrameGapTable[row][column]};
}

}  // namespace modbus
