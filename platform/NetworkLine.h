// A serial device server on the network as the master's line: a TCP
// connection that carries the frames unchanged (raw), or Telnet with COM-port
// control (RFC 2217), where the line settings are sent to the server.
#pragma once

#include "platform/Line.h"
#include "platform/NetworkPorts.h"
#include "platform/TelnetComPort.h"

#include <mutex>

namespace platform {

class NetworkLine : public Line {
public:
    // Bounds of opening: a name that takes long to resolve, a host that never answers the connection.
    static constexpr int kResolveMs = 4000;
    static constexpr int kConnectMs = 3000;
    // What a network hop may add to an answer's time.
    static constexpr int kNetworkTimeoutMs = 100;
    // How long a Telnet server is given to speak first, the silence that ends
    // what it says, and how long a raw one may take to hang up on a new master.
    static constexpr int kGreetingMs = 1000;
    static constexpr int kGreetingSilenceMs = 100;
    static constexpr int kRawGraceMs = 50;

    NetworkLine() = default;
    ~NetworkLine() override;

    // `path` is tcp://HOST:PORT or rfc2217://HOST:PORT.
    bool open(const std::string& path, int& error) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    std::string openErrorText(int error) const override;
    int extraLatencyMs() const override { return kNetworkTimeoutMs; }

    bool applyLineSettings(const LineSettings& settings, int& error, std::string& failedStep) override;
    bool currentLineSettings(LineSettings& settings) const override;
    // The line as the server last reported it; false when it never did (raw, or not yet).
    bool serverLineSettings(LineSettings& settings) const;

    bool endTransmission() override { return true; }
    bool writeAll(const std::uint8_t* data, std::size_t length, std::size_t& written, int& error,
                  int timeoutMs = 5000) override;
    void purgeInput() override;
    int bytesWaiting() const override;
    std::size_t readWaiting(std::uint8_t* buffer, std::size_t capacity) override;
    WaitOutcome waitForInput(int timeoutMs, int& error) override;

protected:
    int descriptor() const override { return fd_; }
    ssize_t readSome(std::uint8_t* buffer, std::size_t capacity) override;
    int endOfFileError() const override;

private:
    bool connectTo(const NetworkAddress& address, int& error);
    bool awaitServerGreeting(int& error);
    bool sendRaw(const std::uint8_t* data, std::size_t length, int& error, int timeoutMs);
    int socketError() const;

    int fd_ = -1;
    NetworkKind kind_ = NetworkKind::Raw;
    std::string openFailure_;
    LineSettings applied_;
    // The worker reads while the caller writes: one sender at a time, and the
    // Telnet state under a lock of its own.
    mutable std::mutex sendMutex_;
    mutable std::mutex telnetMutex_;
    TelnetComPort telnet_;
};

}  // namespace platform
