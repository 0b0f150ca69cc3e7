// Cuts the bytes the master sends into request frames, the way a device's
// receiver does: RTU frames end by their known length or by a silence on the
// line, ASCII frames run from ':' to CR LF. Also frames our answers.
#pragma once

#include "sim/LineConfig.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;
using Millis = std::int64_t;

struct ReceivedFrame {
    Bytes raw;      // as it came over the line
    Bytes message;  // address, function and data; checksum removed (sound frames only)
    bool sound = false;
    Millis firstByte = 0;  // when its first byte came
};

class RequestFramer {
public:
    void setProtocol(Protocol protocol);
    // Silence that ends an RTU frame whose length cannot be known from its
    // bytes, and gives up on an unfinished ASCII frame.
    void setGapMs(int rtuGapMs) { rtuGapMs_ = rtuGapMs; }
    void feed(const std::uint8_t* data, std::size_t length, Millis now);
    // The next finished frame, sound or not.
    bool next(ReceivedFrame& frame, Millis now);
    // Milliseconds until the buffered bytes end by silence; -1 when nothing is buffered.
    int msUntilGap(Millis now) const;
    bool idle() const { return buffer_.empty(); }
    void clear() { buffer_.clear(); }

private:
    bool nextRtu(ReceivedFrame& frame, Millis now);
    bool nextAscii(ReceivedFrame& frame, Millis now);
    int gapMs() const;

    Protocol protocol_ = Protocol::Rtu;
    int rtuGapMs_ = 20;
    Bytes buffer_;
    Millis lastByte_ = 0;
    Millis firstByte_ = 0;  // of the oldest byte still buffered
};

// Adds the checksum and, for ASCII, the character framing.
Bytes frameMessage(Protocol protocol, const Bytes& message);
// Spoils the checksum of a framed message so a master must reject it.
void spoilChecksum(Protocol protocol, Bytes& frame);
// Hexadecimal bytes (RTU) or the characters with CR LF spelled out (ASCII).
std::string trafficText(Protocol protocol, const Bytes& frame);

}  // namespace sim
