/*
 * Speaks Telnet with the com-port control option, in both directions. Outgoing bytes come from
 * greeting() (option offers), lineCommands() (line settings as subnegotiations) and escaped()
 * (payload with IAC doubled). Incoming bytes pass through receive(), a state machine whose state_,
 * verb_ and sub_ persist across calls, so a command split between two reads is still parsed.
 * receive() puts payload into `data` and negotiation answers into `reply`, and records the
 * server's reports of its line settings in serverLine_ and serverReports_.
 */
#include "platform/TelnetComPort.h"

namespace platform {
namespace {

// The options we announce with WILL and agree to when the server sends DO.
bool weOffer(std::uint8_t option)
{
    return option == TelnetComPort::kBinary || option == TelnetComPort::kSuppressGoAhead ||
           option == TelnetComPort::kComPort;
}

// Of the server's options only the plain ones: an echo would hand our own
// request back as if it were the device's answer.
bool weAccept(std::uint8_t option)
{
    return option == TelnetComPort::kBinary || option == TelnetComPort::kSuppressGoAhead;
}

// Byte by byte: GCC 12's optimiser takes an insert of a short list at the
// end of a vector for a write past its storage and fails the release build.
void append(TelnetComPort::Bytes& out, std::initializer_list<std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes) out.push_back(byte);
}

// Three bytes: IAC, the verb, the option.
void command(TelnetComPort::Bytes& out, std::uint8_t verb, std::uint8_t option)
{
    append(out, {TelnetComPort::kIac, verb, option});
}

// Framed as IAC SB COM-PORT code … IAC SE; a 255 inside the value is doubled so that it is not
// read as the closing IAC, e.g. baud 255 sends 0, 0, 0, 255, 255.
void subCommand(TelnetComPort::Bytes& out, std::uint8_t code, std::initializer_list<std::uint8_t> value)
{
    append(out, {TelnetComPort::kIac, TelnetComPort::kSb, TelnetComPort::kComPort, code});
    for (const std::uint8_t byte : value) {
        out.push_back(byte);
        if (byte == TelnetComPort::kIac) out.push_back(byte);
    }
    append(out, {TelnetComPort::kIac, TelnetComPort::kSe});
}

}  // namespace

// The flags are set before the server answers, so negotiate() treats the server's matching DO or
// WILL as already agreed and sends nothing back. The server is asked to do only binary and
// suppress-go-ahead, not the com-port option.
TelnetComPort::Bytes TelnetComPort::greeting()
{
    Bytes out;
    for (const std::uint8_t option : {kBinary, kSuppressGoAhead, kComPort}) {
        weWill_[option] = true;
        command(out, kWill, option);
    }
    for (const std::uint8_t option : {kBinary, kSuppressGoAhead}) {
        theyWill_[option] = true;
        command(out, kDo, option);
    }
    return out;
}

// Baud goes most significant byte first: 9600 is 0x00002580, sent as 0, 0, 0x25, 0x80. Parity
// codes are 1 none, 2 odd, 3 even, and any other letter sends 1.
TelnetComPort::Bytes TelnetComPort::lineCommands(const LineSettings& settings)
{
    Bytes out;
    const auto baud = static_cast<std::uint32_t>(settings.baud);
    subCommand(out, kSetBaudRate,
               {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)});
    subCommand(out, kSetDataSize, {static_cast<std::uint8_t>(settings.dataBits)});
    subCommand(out, kSetParity, {static_cast<std::uint8_t>(settings.parity == 'O' ? 2 : settings.parity == 'E' ? 3 : 1)});
    subCommand(out, kSetStopSize, {static_cast<std::uint8_t>(settings.stopBits == 2 ? 2 : 1)});
    return out;
}

TelnetComPort::Bytes TelnetComPort::escaped(const std::uint8_t* data, std::size_t length)
{
    Bytes out;
    // Eight spare bytes cover a few doubled IACs; more only make the vector grow.
    out.reserve(length + 8);
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(data[i]);
        if (data[i] == kIac) out.push_back(kIac);
    }
    return out;
}

// `data` and `reply` are appended to, never cleared.
void TelnetComPort::receive(const std::uint8_t* bytes, std::size_t length, Bytes& data, Bytes& reply)
{
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = bytes[i];
        switch (state_) {
        case State::Data:
            if (byte == kIac) state_ = State::Iac;
            else data.push_back(byte);
            break;
        case State::Iac:
            if (byte == kIac) {
                data.push_back(byte);
                state_ = State::Data;
            } else if (byte >= kWill && byte <= kDont) {
                verb_ = byte;
                state_ = State::Verb;
            } else if (byte == kSb) {
                sub_.clear();
                state_ = State::Sub;
            } else {
                state_ = State::Data;  // NOP, go-ahead, break and the like carry nothing for us
            }
            break;
        case State::Verb:
            // The byte after a verb is the option it concerns.
            negotiate(verb_, byte, reply);
            state_ = State::Data;
            break;
        case State::Sub:
            if (byte == kIac) state_ = State::SubIac;
            else if (sub_.size() < 64) sub_.push_back(byte);
            break;
        case State::SubIac:
            if (byte == kIac) {
                if (sub_.size() < 64) sub_.push_back(byte);
                state_ = State::Sub;
            } else {
                // SE, or a server that left it out: the subnegotiation ends either way.
                subnegotiation();
                state_ = State::Data;
            }
            break;
        }
    }
}

// refusedOurs_ and refusedTheirs_ let a refusal go out at most once per option. comPortConfirmed_
// is set by every DO for the com-port option, even a repeated one, and cleared by DONT.
void TelnetComPort::negotiate(std::uint8_t verb, std::uint8_t option, Bytes& reply)
{
    // Answered only when our state changes, so two ends that disagree do not
    // echo each other for ever.
    switch (verb) {
    case kDo:
        if (weOffer(option)) {
            if (option == kComPort) comPortConfirmed_ = true;
            if (!weWill_[option]) {
                weWill_[option] = true;
                command(reply, kWill, option);
            }
        } else if (!refusedOurs_[option]) {
            refusedOurs_[option] = true;
            command(reply, kWont, option);
        }
        break;
    case kDont:
        if (option == kComPort) comPortConfirmed_ = false;
        if (weWill_[option]) {
            weWill_[option] = false;
            command(reply, kWont, option);
        }
        break;
    case kWill:
        if (weAccept(option)) {
            if (!theyWill_[option]) {
                theyWill_[option] = true;
                command(reply, kDo, option);
            }
        } else if (!refusedTheirs_[option]) {
            refusedTheirs_[option] = true;
            command(reply, kDont, option);
        }
        break;
    case kWont:
        if (theyWill_[option]) {
            theyWill_[option] = false;
            command(reply, kDont, option);
        }
        break;
    default: break;
    }
}

void TelnetComPort::subnegotiation()
{
    // sub_[0] is the option and sub_[1] the code; anything shorter, or for another option, is
    // ignored.
    if (sub_.size() < 2 || sub_[0] != kComPort) return;
    const std::uint8_t code = sub_[1];
    const std::size_t valueLength = sub_.size() - 2;
    const std::uint8_t* value = sub_.data() + 2;
    switch (code) {
    // The server answers with the request's code plus kServerReply; each report with enough value
    // bytes counts once in serverReports_.
    case kServerReply + kSetBaudRate:
        if (valueLength >= 4) {
            // Read back most significant byte first, as lineCommands() sends it.
            serverLine_.baud = static_cast<int>((std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                                                (std::uint32_t{value[2]} << 8) | value[3]);
            ++serverReports_;
        }
        break;
    case kServerReply + kSetDataSize:
        if (valueLength >= 1) {
            serverLine_.dataBits = value[0];
            ++serverReports_;
        }
        break;
    case kServerReply + kSetParity:
        if (valueLength >= 1) {
            // Codes other than 2 and 3 are read as no parity.
            serverLine_.parity = value[0] == 2 ? 'O' : value[0] == 3 ? 'E' : 'N';
            ++serverReports_;
        }
        break;
    case kServerReply + kSetStopSize:
        if (valueLength >= 1) {
            serverLine_.stopBits = value[0] == 2 ? 2 : 1;
            ++serverReports_;
        }
        break;
    default: break;  // line and modem state notices say nothing the master uses
    }
}

}  // namespace platform
