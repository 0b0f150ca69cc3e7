// The master over a serial device server: ser2net on the loopback address in
// front of a scripted device's pseudo-terminal.
#include "modbus/Modthread.h"
#include "platform/NetworkPorts.h"
#include "support/PtyPeer.h"
#include "support/ScriptedMessages.h"
#include "support/Ser2netPeer.h"
#include "support/TimingUnderTest.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>

using namespace modbus;
using testsupport::Frame;
using testsupport::PtyPeer;
using testsupport::withCrc;

namespace {

constexpr int kPeerPort = 7;
constexpr int kSpeed9600 = 3;
constexpr int kSpeed19200 = 5;

// Keeps the event loop running until `done` holds or `ms` have passed.
bool runUntil(const std::function<bool()>& done, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Reads answer with 0xFF bytes; writes are echoed as a device confirms them.
std::optional<Frame> deviceOfFFs(const Frame& request)
{
    if (request[1] == 0x03) {
        const std::uint8_t pattern[4] = {0xFF, 0x00, 0xFF, 0xFF};
        Frame answer = {1, 0x03, static_cast<std::uint8_t>(2 * request[5])};
        for (int i = 0; i < 2 * request[5]; ++i) answer.push_back(pattern[i % 4]);
        return withCrc(answer);
    }
    if (request[1] == 0x10) return withCrc(Frame(request.begin(), request.begin() + 6));
    return std::nullopt;
}

struct ServedPeer {
    ServedPeer() : server(peer.terminal())
    {
        peer.setResponder([](const Frame& request, int) { return deviceOfFFs(request); });
        testsupport::useTimingUnderTest(master);
        master.SetProtocol(ProtocolRtu);
        master.SetResponseTimeout(300);
    }
    // Opens the master on the server's raw or Telnet port; false with the reason as a test failure.
    ::testing::AssertionResult open(bool telnet, int speedIndex, int dataBits = 0, int parity = 0, int stopBits = 0)
    {
        if (!server.started()) return ::testing::AssertionFailure() << "ser2net did not start";
        const std::string address = telnet ? server.telnetAddress() : server.rawAddress();
        if (!master.OpenPort(platform::networkPortNumber(address), speedIndex, dataBits, parity, stopBits))
            return ::testing::AssertionFailure() << master.LastOpenErrorText();
        return ::testing::AssertionSuccess();
    }
    PtyPeer peer{kPeerPort};
    testsupport::Ser2netPeer server;
    TModThread master;
};

}  // namespace

// 0xFF is Telnet's escape: it must reach the device and come back as one byte, and pass a raw port untouched.
TEST(NetworkLine, BytesOf0xFFGoBothWaysOverRawAndRfc2217)
{
    for (const bool telnet : {false, true}) {
        SCOPED_TRACE(telnet ? "rfc2217" : "raw");
        ServedPeer served;
        ASSERT_TRUE(served.open(telnet, kSpeed9600));
        TModThread& master = served.master;
        EXPECT_TRUE(master.IsNetworkLine());
        // A network hop's time is added to the wait for an answer.
        EXPECT_EQ(master.TotalTimeout(), 300 + platform::NetworkLine::kNetworkTimeoutMs);

        const std::uint8_t written[2] = {0xFF, 0xFF};
        ASSERT_EQ(master.WriteRegisters(written, 1, 2, 0xFF), TransactionOk) << master.TrafficLog();
        std::uint8_t read[4] = {};
        ASSERT_EQ(master.ReadRegisters(read, 1, 4, 0x00FF), TransactionOk) << master.TrafficLog();
        // Held least significant byte first.
        EXPECT_EQ(Frame(read, read + 4), (Frame{0xFF, 0xFF, 0x00, 0xFF}));
        const auto requests = served.peer.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0], withCrc({1, 0x10, 0x00, 0xFF, 0x00, 0x01, 0x02, 0xFF, 0xFF}));
        EXPECT_EQ(requests[1], withCrc({1, 0x03, 0x00, 0xFF, 0x00, 0x02}));
    }
}

TEST(NetworkLine, Rfc2217SetsTheServersLineAndRawLeavesItAlone)
{
    for (const bool telnet : {false, true}) {
        SCOPED_TRACE(telnet ? "rfc2217" : "raw");
        ServedPeer served;
        ASSERT_TRUE(served.open(telnet, kSpeed19200, 1, 1, 1));
        TModThread& master = served.master;
        std::uint8_t value[2];
        ASSERT_EQ(master.ReadRegisters(value, 1, 2, 1), TransactionOk);
        EXPECT_EQ(served.peer.lineSpeed(), telnet ? 19200 : 9600);
        master.SetSpeedIndex(kSpeed9600);
        master.SetSpeedIndex(8);  // 115200
        ASSERT_EQ(master.ReadRegisters(value, 1, 2, 1), TransactionOk);
        EXPECT_EQ(served.peer.lineSpeed(), telnet ? 115200 : 9600);
    }
}

// A device server that loses power is told once in the system's words; every
// transaction then fails at once; connecting again finds it back.
TEST(NetworkLine, ADroppedConnectionIsToldOnceAndConnectingAgainRecovers)
{
    testsupport::ScriptedMessages messages;
    ServedPeer served;
    ASSERT_TRUE(served.server.started());
    const std::string address = served.server.rawAddress();
    const int port = platform::networkPortNumber(address);
    TModThread& master = served.master;
    ASSERT_TRUE(master.OpenPort(port, kSpeed9600, 0, 0, 0));
    std::uint8_t value[2];
    ASSERT_EQ(master.ReadRegisters(value, 1, 2, 1), TransactionOk);

    served.server.kill();
    ASSERT_TRUE(runUntil([&] { return !messages.shown().empty(); }, 3000)) << "the drop was not told";
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(master.ReadRegisters(value, 1, 2, 1), TransactionFailed);
        EXPECT_EQ(master.LastResult(), ResultSendingError);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "a dead line is not waited on";
    master.SetSpeedIndex(kSpeed19200);  // nothing more to tell about a line already lost
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().text,
              "The network port " + address + " is no longer available: " + std::strerror(ECONNRESET));
    EXPECT_TRUE(master.LineLost());

    ASSERT_TRUE(served.server.restart());
    ASSERT_TRUE(master.OpenPort(port, kSpeed9600, 0, 0, 0)) << master.LastOpenErrorText();
    EXPECT_FALSE(master.LineLost());
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 1), TransactionOk) << master.TrafficLog();
    EXPECT_EQ(messages.shown().size(), 1u);
}
