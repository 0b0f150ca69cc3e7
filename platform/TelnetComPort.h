// The Telnet side of a serial device server that sets its line on request
// (RFC 2217, COM-PORT-OPTION): what we say to open the session and to set
// the line, the doubling of 0xFF in data, and the reading of the server's
// stream into data, answers to its negotiations and its line reports. No I/O:
// the network line feeds it and sends what it returns.
#pragma once

#include "platform/Line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class TelnetComPort {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                                  kSe = 240;
    static constexpr std::uint8_t kBinary = 0, kSuppressGoAhead = 3, kComPort = 44;
    static constexpr std::uint8_t kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4;
    // The server answers a command with its number plus this.
    static constexpr std::uint8_t kServerReply = 100;

    // What opens the session: binary both ways, no go-ahead, COM-port control.
    Bytes greeting();
    // The four commands that set the server's line.
    static Bytes lineCommands(const LineSettings& settings);
    // Data with every 0xFF doubled, as Telnet carries it.
    static Bytes escaped(const std::uint8_t* data, std::size_t length);

    // Takes bytes from the server: payload bytes go to `data`, what must be
    // said back (answers to its negotiations) to `reply`. Commands may be cut
    // anywhere between two calls.
    void receive(const std::uint8_t* bytes, std::size_t length, Bytes& data, Bytes& reply);

    // The server confirmed COM-port control.
    bool comPortAgreed() const { return weWill_[kComPort] && comPortConfirmed_; }
    // The line as the server last reported it (fields it never reported keep their defaults).
    const LineSettings& serverLine() const { return serverLine_; }
    int serverReports() const { return serverReports_; }

private:
    enum class State { Data, Iac, Verb, Sub, SubIac };
    void negotiate(std::uint8_t verb, std::uint8_t option, Bytes& reply);
    void subnegotiation();

    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    Bytes sub_;
    std::array<bool, 256> weWill_{};   // we do the option on our side
    std::array<bool, 256> theyWill_{}; // the server does it on its side
    std::array<bool, 256> refusedOurs_{};
    std::array<bool, 256> refusedTheirs_{};
    bool comPortConfirmed_ = false;
    LineSettings serverLine_;
    int serverReports_ = 0;
};

}  // namespace platform
