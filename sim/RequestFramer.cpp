/*
 * Turns the master's byte stream into request frames, and frames the device's answers. feed
 * appends bytes with their arrival time; the caller then calls next until it returns false, and
 * uses msUntilGap to learn how long to wait before asking again. An RTU frame is cut as soon as a
 * known function's announced length checks out by CRC, or else once the line has been silent for
 * the gap. An ASCII frame is cut at LF, or given up after a second without one. A protocol change
 * drops whatever was buffered.
 */
#include "sim/RequestFramer.h"

#include "modbus/ModbusCodec.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// feed keeps only the newest 1024 bytes, so a stream that never forms a frame cannot grow the
// buffer without limit.
constexpr std::size_t kMaxBuffered = 1024;
// An ASCII master may pause up to a second between characters.
constexpr int kAsciiGiveUpMs = 1000;

// The request length its first bytes announce; 0 when they cannot tell.
std::size_t announcedLength(const Bytes& b)
{
    if (b.size() < 2) return 0;
    switch (b[1]) {
    case 0x03:
    case 0x04:
    case 0x6A:
        return 8;
    case 0x10:
    case 0x6B:
        // Byte 6 is a byte count: 7 header bytes, then that many data bytes, then 2 CRC bytes. A
        // count of 4 gives 13. Before byte 6 arrives the length is unknown (0).
        return b.size() >= 7 ? 9u + b[6] : 0;
    default:
        return 0;
    }
}

// Accepts both letter cases; any other character gives -1, which makes nextAscii leave the frame
// unsound.
int hexValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void RequestFramer::setProtocol(Protocol protocol)
{
    // Bytes received under one framing mean nothing under the other.
    if (protocol != protocol_) buffer_.clear();
    protocol_ = protocol;
}

int RequestFramer::gapMs() const { return protocol_ == Protocol::Rtu ? rtuGapMs_ : kAsciiGiveUpMs; }

void RequestFramer::feed(const std::uint8_t* data, std::size_t length, Millis now)
{
    if (length == 0) return;
    // Set only when the buffer was empty, so it stays the time of the oldest buffered byte.
    if (buffer_.empty()) firstByte_ = now;
    buffer_.insert(buffer_.end(), data, data + length);
    if (buffer_.size() > kMaxBuffered) buffer_.erase(buffer_.begin(), buffer_.end() - kMaxBuffered);
    lastByte_ = now;
}

int RequestFramer::msUntilGap(Millis now) const
{
    if (buffer_.empty()) return -1;
    // For example, last byte at 100, gap 20 and now 112 give 8. Once the gap has passed the result
    // is 0, meaning next should be called now.
    return static_cast<int>(std::max<Millis>(0, lastByte_ + gapMs() - now));
}

bool RequestFramer::next(ReceivedFrame& frame, Millis now)
{
    // Cleared first, so a false return never leaves an earlier frame's data in the caller's frame.
    frame = ReceivedFrame{};
    if (buffer_.empty()) return false;
    frame.firstByte = firstByte_;
    const bool taken = protocol_ == Protocol::Rtu ? nextRtu(frame, now) : nextAscii(frame, now);
    // What stays buffered came with the last bytes at the latest.
    if (taken) firstByte_ = lastByte_;
    return taken;
}

bool RequestFramer::nextRtu(ReceivedFrame& frame, Millis now)
{
    const bool silenceSeen = now - lastByte_ >= rtuGapMs_;
    const std::size_t expected = announcedLength(buffer_);
    // Relies on the Modbus CRC of a message followed by its own CRC coming out as zero. A complete
    // frame is taken only when that holds over exactly the announced length; anything after it
    // stays buffered.
    if (expected != 0 && buffer_.size() >= expected &&
        modbus::ModbusCrc16(buffer_.data(), expected) == 0) {
        // Answer at once instead of waiting out the silence: the frame is whole.
        frame.raw.assign(buffer_.begin(), buffer_.begin() + static_cast<long>(expected));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(expected));
    } else if (silenceSeen) {
        // After silence, everything buffered leaves as one frame, sound or not, so stray bytes are
        // reported instead of held back.
        frame.raw.swap(buffer_);
        buffer_.clear();
    } else {
        return false;
    }
    // Four bytes are the least that can hold address, function and the two CRC bytes.
    frame.sound = frame.raw.size() >= 4 && modbus::ModbusCrc16(frame.raw.data(), frame.raw.size()) == 0;
    if (frame.sound) frame.message.assign(frame.raw.begin(), frame.raw.end() - 2);
    return true;
}

bool RequestFramer::nextAscii(ReceivedFrame& frame, Millis now)
{
    auto lf = std::find(buffer_.begin(), buffer_.end(), '\n');
    if (lf == buffer_.end()) {
        // With no LF yet, waits up to a second after the last byte, then hands over whatever came
        // as an unsound frame.
        if (now - lastByte_ < kAsciiGiveUpMs) return false;
        frame.raw.swap(buffer_);
        buffer_.clear();
        return true;
    }
    frame.raw.assign(buffer_.begin(), lf + 1);
    buffer_.erase(buffer_.begin(), lf + 1);
    // A ':' starts a frame afresh, whatever came before it.
    const auto start = std::find(frame.raw.rbegin(), frame.raw.rend(), ':');
    if (start == frame.raw.rend()) return true;
    // The text is ':' plus an even number of hex digits plus CR LF, so its length is odd. Nine is
    // the least: three bytes, the last of them the LRC. Any frame failing a check is still
    // returned, with sound false.
    const Bytes text(start.base() - 1, frame.raw.end());
    // ':' + hex pairs + CR LF
    if (text.size() < 9 || text.size() % 2 == 0 || text[text.size() - 2] != '\r') return true;
    Bytes binary;
    // Pairs run from index 1 up to the CR, which stays outside the loop.
    for (std::size_t i = 1; i + 2 < text.size(); i += 2) {
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return true;
        binary.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    std::uint8_t sum = 0;
    // With a correct LRC, all the bytes including it add up to 0 modulo 256. The LRC byte is then
    // dropped from message.
    for (const auto b : binary) sum = static_cast<std::uint8_t>(sum + b);
    if (sum != 0) return true;
    frame.sound = true;
    frame.message.assign(binary.begin(), binary.end() - 1);
    return true;
}

Bytes frameMessage(Protocol protocol, const Bytes& message)
{
    Bytes out = message;
    if (protocol == Protocol::Rtu) {
        const std::uint16_t crc = modbus::ModbusCrc16(out.data(), out.size());
        // The RTU CRC travels low byte first.
        out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        out.push_back(static_cast<std::uint8_t>(crc >> 8));
        return out;
    }
    // The LRC is added to the binary message, and the whole is then written out as ASCII
    // characters.
    out.push_back(modbus::ModbusLrc(out.data(), out.size()));
    return modbus::EncodeAsciiFrame(out.data(), out.size());
}

void spoilChecksum(Protocol protocol, Bytes& frame)
{
    if (protocol == Protocol::Rtu) {
        // Inverting every bit of the last CRC byte always changes it.
        if (!frame.empty()) frame.back() ^= 0xFF;
        return;
    }
    // The last hex digit before CR LF belongs to the LRC: any other digit spoils it.
    if (frame.size() >= 3) {
        // Three from the end is the digit just before CR LF. Turning a '0' into '1', and anything
        // else into '0', always changes it.
        std::uint8_t& c = frame[frame.size() - 3];
        c = c == '0' ? '1' : '0';
    }
}

std::string trafficText(Protocol protocol, const Bytes& frame)
{
    std::string out;
    for (const auto b : frame) {
        // Under ASCII, printable characters appear as they are and other bytes as hex digits
        // without spaces. Under RTU, every byte is hex and separated by spaces, e.g. "01 03 00
        // 10".
        if (protocol == Protocol::Ascii && b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else if (protocol == Protocol::Ascii && b == '\r') {
            out += "\\r";
        } else if (protocol == Protocol::Ascii && b == '\n') {
            out += "\\n";
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", b);
            if (!out.empty() && protocol == Protocol::Rtu) out += ' ';
            out += hex;
        }
    }
    return out;
}

}  // namespace sim
