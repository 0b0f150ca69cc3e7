/*
 * Runs a test-side Modbus master over a serial device and builds and unpacks the frames the tests
 * send. RawMaster keeps one descriptor in fd_. open() must succeed before setLine(), transact() or
 * listen() can do anything useful. transact() discards pending input, writes a frame and hands
 * over to listen(), which gathers bytes until the line goes quiet. The free functions build bare
 * request messages, wrap them as RTU (CRC) or ASCII (LRC) frames, check and strip received frames,
 * and read the register values or text out of a read answer.
 */
#include "RawMaster.h"

#include "modbus/ModbusCodec.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

namespace {

speed_t speedCode(int speed)
{
    // Any speed not listed, including 9600 itself, maps to B9600.
    switch (speed) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

long long nowMs()
{
    using namespace std::chrono;
    // A steady clock keeps deadlines unaffected by wall-clock changes.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool RawMaster::open(const std::string& path, int speed, int stopBits)
{
    // Closing first means that opening again never leaks the old descriptor.
    close();
    // O_NONBLOCK keeps read() from blocking after poll() reports data.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0 && setLine(speed, stopBits);
}

bool RawMaster::setLine(int speed, int stopBits)
{
    termios tio {};
    // Returns false when the port is not open or its settings cannot be read.
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // CSTOPB is cleared first, so any value other than 2 gives one stop bit.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    if (stopBits == 2) tio.c_cflag |= CSTOPB;
    ::cfsetispeed(&tio, speedCode(speed));
    ::cfsetospeed(&tio, speedCode(speed));
    return ::tcsetattr(fd_, TCSANOW, &tio) == 0;
}

void RawMaster::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Bytes RawMaster::listen(int timeoutMs, int quietMs)
{
    Bytes out;
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        // Until the first byte arrives, each wait uses what is left of timeoutMs. After that, each
        // wait is quietMs. With 500 and 40, a byte at 100 ms starts 40 ms windows that repeat
        // until one passes with no data.
        const long long left = out.empty() ? deadline - nowMs() : quietMs;
        if (left <= 0) return out;
        pollfd p{fd_, POLLIN, 0};
        // A poll timeout or error ends the answer with whatever has been collected.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return out;
        std::uint8_t buf[512];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) out.insert(out.end(), buf, buf + n);
    }
}

Bytes RawMaster::transact(const Bytes& frame, int timeoutMs, int quietMs)
{
    ::tcflush(fd_, TCIFLUSH);
    // A short write returns an empty answer without listening.
    if (::write(fd_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return {};
    return listen(timeoutMs, quietMs);
}

Bytes readRequest(std::uint8_t slave, std::uint16_t start, std::uint16_t count, std::uint8_t function)
{
    // The start and the count go out big-endian, high byte first.
    return {slave, function, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start),
            static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
}

Bytes writeRequest(std::uint8_t slave, std::uint16_t start, const std::vector<std::uint16_t>& values,
                   std::uint8_t function)
{
    // A write has the read header, with the value count as its count, followed by the byte count
    // and the values. For example, {1} at 25 gives {slave, 0x10, 0, 25, 0, 1, 2, 0, 1}.
    Bytes m = readRequest(slave, start, static_cast<std::uint16_t>(values.size()), function);
    m.push_back(static_cast<std::uint8_t>(values.size() * 2));
    for (const auto v : values) {
        m.push_back(static_cast<std::uint8_t>(v >> 8));
        m.push_back(static_cast<std::uint8_t>(v));
    }
    return m;
}

Bytes rtu(const Bytes& message)
{
    Bytes f = message;
    // The CRC is appended low byte first, as Modbus RTU sends it.
    const std::uint16_t crc = modbus::ModbusCrc16(f.data(), f.size());
    f.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
    return f;
}

Bytes ascii(const Bytes& message)
{
    Bytes m = message;
    // The LRC is added to the binary message before it is hex-encoded.
    m.push_back(modbus::ModbusLrc(m.data(), m.size()));
    return modbus::EncodeAsciiFrame(m.data(), m.size());
}

Bytes rtuMessage(const Bytes& frame)
{
    // A sound frame's CRC, taken over the frame together with its own CRC bytes, is zero. Frames
    // under 4 bytes cannot hold an address, a function and a CRC.
    if (frame.size() < 4 || modbus::ModbusCrc16(frame.data(), frame.size()) != 0) return {};
    return Bytes(frame.begin(), frame.end() - 2);
}

Bytes asciiMessage(const Bytes& frame)
{
    Bytes copy = frame;
    std::size_t length = 0;
    if (modbus::CheckFrame(modbus::ProtocolAscii, copy.data(), copy.size(), length) != 0) return {};
    // The decoded length includes the LRC, so the last byte is dropped.
    return Bytes(copy.begin(), copy.begin() + static_cast<long>(length) - 1);
}

std::vector<std::uint16_t> registersOf(const Bytes& m)
{
    std::vector<std::uint16_t> out;
    // Values start after the slave, function and byte count. A 3-byte exception answer yields no
    // registers.
    for (std::size_t i = 3; i + 1 < m.size(); i += 2) out.push_back(static_cast<std::uint16_t>(m[i] << 8 | m[i + 1]));
    return out;
}

std::string textOf(const Bytes& m)
{
    std::string out;
    for (std::size_t i = 3; i < m.size() && m[i] != 0; ++i) out += static_cast<char>(m[i]);
    return out;
}

}  // namespace simtest
