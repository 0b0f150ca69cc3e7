// The device behind a TCP port of its own on the loopback address, as a serial
// device server that carries the frames unchanged: one master at a time, and
// the next one may connect once it has gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

class TcpServerLine {
public:
    TcpServerLine() = default;
    ~TcpServerLine();
    TcpServerLine(const TcpServerLine&) = delete;
    TcpServerLine& operator=(const TcpServerLine&) = delete;

    // Listens on `host`, 127.0.0.1 or ::1, at `port` (0: a free one); false with a message.
    bool open(const std::string& host, int port, std::string& error);
    // tcp://127.0.0.1:PORT or tcp://[::1]:PORT
    const std::string& address() const { return address_; }
    // What to wait on: the master's connection, or the listening socket while none is connected.
    int fd() const { return client_ >= 0 ? client_ : listen_; }
    // Takes a master that is waiting, lets one go that has left, and reads what
    // the connected one sent without blocking; 0 when nothing.
    std::size_t read(std::uint8_t* buffer, std::size_t capacity);
    // Sends to the connected master; without one the bytes are lost, as on a line nobody listens to.
    std::size_t write(const std::uint8_t* data, std::size_t length);

private:
    int listen_ = -1;
    int client_ = -1;
    std::string address_;
};

}  // namespace sim
