#include "platform/TelnetComPort.h"

#include <gtest/gtest.h>

using platform::LineSettings;
using platform::TelnetComPort;
using Bytes = TelnetComPort::Bytes;

namespace {

constexpr std::uint8_t IAC = TelnetComPort::kIac, DO = TelnetComPort::kDo, DONT = TelnetComPort::kDont,
                       WILL = TelnetComPort::kWill, WONT = TelnetComPort::kWont, SB = TelnetComPort::kSb,
                       SE = TelnetComPort::kSe;
constexpr std::uint8_t ECHO = 1, COMPORT = 44, LINEMODE = 34;

struct Received {
    Bytes data;
    Bytes reply;
};

Received feed(TelnetComPort& telnet, const Bytes& bytes)
{
    Received r;
    telnet.receive(bytes.data(), bytes.size(), r.data, r.reply);
    return r;
}

}  // namespace

TEST(TelnetComPort, DataBytes0xFFAreDoubledOutAndUndoubledIn)
{
    const Bytes frame = {0x01, 0xFF, 0x03, 0xFF, 0xFF};
    const Bytes wire = TelnetComPort::escaped(frame.data(), frame.size());
    EXPECT_EQ(wire, (Bytes{0x01, 0xFF, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Cut at every place: an IAC split from its partner must still come out as one data byte.
    for (std::size_t cut = 0; cut <= wire.size(); ++cut) {
        TelnetComPort telnet;
        Received first = feed(telnet, Bytes(wire.begin(), wire.begin() + static_cast<long>(cut)));
        const Received second = feed(telnet, Bytes(wire.begin() + static_cast<long>(cut), wire.end()));
        first.data.insert(first.data.end(), second.data.begin(), second.data.end());
        EXPECT_EQ(first.data, frame) << "cut at " << cut;
        EXPECT_TRUE(first.reply.empty() && second.reply.empty());
    }
}

TEST(TelnetComPort, NegotiationsAreAnsweredOnceAndEchoIsRefused)
{
    TelnetComPort telnet;
    const Bytes greeting = telnet.greeting();
    EXPECT_EQ(greeting, (Bytes{IAC, WILL, 0, IAC, WILL, 3, IAC, WILL, COMPORT, IAC, DO, 0, IAC, DO, 3}));

    // What a serial device server says on a new connection, data in between.
    const Received r = feed(telnet, {IAC, WILL, 3, IAC, DO, 3, IAC, WILL, ECHO, 0x41, IAC, DO, LINEMODE, IAC, DO, 0,
                                     IAC, WILL, 0, IAC, DO, COMPORT, 0x42});
    EXPECT_EQ(r.data, (Bytes{0x41, 0x42}));
    // Confirmations of what we asked for need no answer; an echo would hand our request back as the answer.
    EXPECT_EQ(r.reply, (Bytes{IAC, DONT, ECHO, IAC, WONT, LINEMODE}));
    EXPECT_TRUE(telnet.comPortAgreed());

    // Asked again: no second answer, so two ends never loop.
    EXPECT_TRUE(feed(telnet, {IAC, WILL, ECHO, IAC, DO, LINEMODE, IAC, DO, COMPORT}).reply.empty());
    // The server withdraws COM-port control: we agree, once.
    EXPECT_EQ(feed(telnet, {IAC, DONT, COMPORT}).reply, (Bytes{IAC, WONT, COMPORT}));
    EXPECT_FALSE(telnet.comPortAgreed());
    EXPECT_TRUE(feed(telnet, {IAC, DONT, COMPORT}).reply.empty());
}

TEST(TelnetComPort, LineCommandsAndTheServersReports)
{
    const LineSettings settings{19200, 'E', 7, 2};
    EXPECT_EQ(TelnetComPort::lineCommands(settings),
              (Bytes{IAC, SB, COMPORT, 1, 0x00, 0x00, 0x4B, 0x00, IAC, SE,  //
                     IAC, SB, COMPORT, 2, 7, IAC, SE,                       //
                     IAC, SB, COMPORT, 3, 3, IAC, SE,                       //
                     IAC, SB, COMPORT, 4, 2, IAC, SE}));
    // A speed whose bytes hold 0xFF travels with it doubled.
    const Bytes odd = TelnetComPort::lineCommands({0xFF, 'O', 8, 1});
    EXPECT_EQ(Bytes(odd.begin(), odd.begin() + 11), (Bytes{IAC, SB, COMPORT, 1, 0, 0, 0, IAC, IAC, IAC, SE}));

    // The server's answers (command + 100), a modem-state notice and data among them.
    TelnetComPort telnet;
    const Received r = feed(telnet, {IAC, SB, COMPORT, 101, 0, 0, 0x4B, 0, IAC, SE, 0x10, IAC, SB, COMPORT, 107, 0x30,
                                     IAC, SE, IAC, SB, COMPORT, 102, 7, IAC, SE, IAC, SB, COMPORT, 103, 3, IAC, SE,
                                     IAC, SB, COMPORT, 104, 2, IAC, SE, 0x11});
    EXPECT_EQ(r.data, (Bytes{0x10, 0x11}));
    EXPECT_EQ(telnet.serverLine().baud, 19200);
    EXPECT_EQ(telnet.serverLine().dataBits, 7);
    EXPECT_EQ(telnet.serverLine().parity, 'E');
    EXPECT_EQ(telnet.serverLine().stopBits, 2);
    EXPECT_EQ(telnet.serverReports(), 4);
}
