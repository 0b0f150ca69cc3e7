// A bare-bones master for the tests that need exact frames: opens the port
// with a given speed and stop bits, sends bytes, collects the answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

class RawMaster {
public:
    RawMaster() = default;
    ~RawMaster() { close(); }
    RawMaster(const RawMaster&) = delete;
    RawMaster& operator=(const RawMaster&) = delete;

    bool open(const std::string& path, int speed = 9600, int stopBits = 1);
    // Changes speed and stop bits on the open port, as the program does.
    bool setLine(int speed, int stopBits);
    void close();

    // Discards stale input, sends `frame` and returns what arrives until a
    // silence of `quietMs` after the first byte, or nothing after `timeoutMs`.
    Bytes transact(const Bytes& frame, int timeoutMs = 500, int quietMs = 40);
    // Whatever arrives within `timeoutMs` without sending.
    Bytes listen(int timeoutMs, int quietMs = 40);

private:
    int fd_ = -1;
};

// Request builders (message without checksum) and framing.
Bytes readRequest(std::uint8_t slave, std::uint16_t start, std::uint16_t count, std::uint8_t function = 0x03);
Bytes writeRequest(std::uint8_t slave, std::uint16_t start, const std::vector<std::uint16_t>& values,
                   std::uint8_t function = 0x10);
Bytes rtu(const Bytes& message);
Bytes ascii(const Bytes& message);
// The message of a sound RTU or ASCII answer; empty when the frame is not sound.
Bytes rtuMessage(const Bytes& frame);
Bytes asciiMessage(const Bytes& frame);
// Register values of a read answer's message.
std::vector<std::uint16_t> registersOf(const Bytes& message);
// Text of a read answer, up to the first zero byte.
std::string textOf(const Bytes& message);

}  // namespace simtest
