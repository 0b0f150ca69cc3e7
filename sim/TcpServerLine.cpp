/*
 * Serves the simulated line over a loopback TCP socket, to one client at a time. open binds a
 * listening socket; port 0 lets the system pick a free port, which getsockname reads back to build
 * address_. Each call to read first accepts a client if none is connected, then reads without
 * blocking. A closed or failed connection releases the client, so a later read accepts the next
 * one. write sends only to the current client.
 */
#include "sim/TcpServerLine.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

TcpServerLine::~TcpServerLine()
{
    if (client_ >= 0) ::close(client_);
    if (listen_ >= 0) ::close(listen_);
}

bool TcpServerLine::open(const std::string& host, int port, std::string& error)
{
    const bool six = host == "::1";
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (six) {
        auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
        address->sin6_family = AF_INET6;
        address->sin6_addr = in6addr_loopback;
        address->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *address;
    } else {
        auto* address = reinterpret_cast<sockaddr_in*>(&storage);
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *address;
    }
    listen_ = ::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (listen_ >= 0) ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    auto* address = reinterpret_cast<sockaddr*>(&storage);
    if (listen_ < 0 || ::bind(listen_, address, length) != 0 || ::listen(listen_, 4) != 0 ||
        ::getsockname(listen_, address, &length) != 0) {
        error = "TCP port " + std::to_string(port) + " on " + host + ": " + std::strerror(errno);
        return false;
    }
    // Taken from the address that getsockname filled in, so a requested port of 0 reports the port
    // actually chosen.
    const std::uint16_t bound = six ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                    : reinterpret_cast<sockaddr_in*>(&storage)->sin_port;
    address_ = "tcp://" + (six ? "[" + host + "]" : host) + ":" + std::to_string(ntohs(bound));
    return true;
}

std::size_t TcpServerLine::read(std::uint8_t* buffer, std::size_t capacity)
{
    if (client_ < 0) {
        // The call that accepts a client returns no data; its first bytes are read on the next
        // call. TCP_NODELAY sends small answer frames at once.
        client_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client_ >= 0) {
            const int on = 1;
            ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        return 0;
    }
    const ssize_t n = ::recv(client_, buffer, capacity, MSG_DONTWAIT);
    if (n > 0) return static_cast<std::size_t>(n);
    // A result of 0 means the peer closed; any error other than EAGAIN or EINTR also drops the
    // client.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        ::close(client_);
        client_ = -1;
    }
    return 0;
}

std::size_t TcpServerLine::write(const std::uint8_t* data, std::size_t length)
{
    if (client_ < 0) return 0;
    // Partial or failed sends are not retried; data for a missing client is discarded.
    const ssize_t n = ::send(client_, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace sim
