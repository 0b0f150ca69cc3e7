/*
 * Exercises TModThread, the Modbus master, against a pseudo-terminal peer that plays the slave
 * device and answers through per-request responders in RTU or ASCII framing. Each test opens the
 * master on port 7, usually with the timing set by useTimingUnderTest, and runs blocking
 * ReadRegisters or WriteRegisters calls. It then checks the return code, LastResult, the traffic
 * log, and what the peer received and when. Tests that act during a transaction schedule QTimer
 * callbacks, which run from the event loop the master keeps turning while it waits. Helpers at the
 * top build device answers, count log entries, measure time and drive the event loop.
 */
#include "modbus/Modthread.h"
#include "modbus/TimingTables.h"
#include "support/PtyPeer.h"
#include "support/ScriptedMessages.h"
#include "support/EmulatedRts.h"
#include "support/StalledTransmitter.h"
#include "support/TimingUnderTest.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <cstring>
#include <ctime>
#include <unistd.h>

using namespace modbus;
using testsupport::Frame;
using testsupport::PtyPeer;
using testsupport::withCrc;
using Clock = std::chrono::steady_clock;

namespace {

// The port number shared by the peer and the master; the master's messages name it COM7.
constexpr int kPort = 7;
// Index into the speed list; the tests expect it to open the line at 9600 bit/s.
constexpr int kSpeed9600 = 3;

long long msSince(Clock::time_point start)
{
    // Elapsed time on the steady clock, truncated to whole milliseconds, so wall-clock changes
    // cannot disturb the time bounds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search restarts one character after each match, so overlapping matches count too: "aa"
    // in "aaa" gives 2.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// An RTU device at address 1 that holds one register value per address.
std::optional<Frame> registerDevice(const Frame& request, std::uint8_t slave = 1)
{
    // A request for another slave address gets no answer at all, which the master sees as a silent
    // device.
    if (request[0] != slave) return std::nullopt;
    // The start register comes from bytes 2 and 3, high byte first; only the low byte of the
    // quantity (byte 5) is read.
    const int reg = request[2] << 8 | request[3];
    const int count = request[5];
    if (request[1] == 0x03) {
        // Each register holds its own address as its value, so reading 2 registers from 0x1234
        // answers with byte count 4 and the data bytes 12 34 12 35.
        Frame answer = {slave, 0x03, static_cast<std::uint8_t>(2 * count)};
        for (int i = 0; i < count; ++i) {
            answer.push_back(static_cast<std::uint8_t>((reg + i) >> 8));
            answer.push_back(static_cast<std::uint8_t>(reg + i));
        }
        return withCrc(answer);
    }
    // A function 16 answer echoes the first six request bytes: slave, function, start address and
    // quantity.
    if (request[1] == 0x10) return withCrc(Frame(request.begin(), request.begin() + 6));
    // Any other function gets an exception answer: the function code with its high bit set, and
    // exception code 1.
    return withCrc({slave, static_cast<std::uint8_t>(request[1] | 0x80), 0x01});
}

// Opens the master with the test timing, the given framing and a 300 ms response time-out, on port
// 7 at 9600 bit/s, and checks that it is idle. Each test declares its PtyPeer first, so the port
// exists when OpenPort runs and the master is destroyed before the peer.
struct OpenMaster {
    explicit OpenMaster(int protocol = ProtocolRtu)
    {
        testsupport::useTimingUnderTest(master);
        master.SetProtocol(protocol);
        master.SetResponseTimeout(300);
        EXPECT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
        EXPECT_EQ(master.State(), StateIdle);
    }
    TModThread master;
};

double cpuSeconds()
{
    // Returns the CPU time used by all threads of this process, in seconds, so a test can see
    // whether the worker keeps a core busy.
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Keeps the event loop running until `done` holds or `ms` have passed.
bool runUntil(const std::function<bool()>& done, int ms)
{
    const auto start = Clock::now();
    while (!done()) {
        if (msSince(start) >= ms) return false;
        // A fresh event loop for each 10 ms slice lets queued calls, such as status callbacks and
        // shown messages, run before the condition is checked again. The function returns false
        // once ms have passed without the condition holding.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::optional<Frame> asciiRegisterDevice(const Frame& request)
{
    // Decodes the ASCII request, drops its last byte (the LRC) and hands a CRC-completed copy to
    // registerDevice. The RTU answer then loses its two CRC bytes and is framed as ASCII again. A
    // request that decodes to nothing gets no answer.
    Frame binary = testsupport::decodeAscii(request);
    if (binary.empty()) return std::nullopt;
    binary.pop_back();
    auto answer = registerDevice(withCrc(binary));
    if (!answer) return std::nullopt;
    answer->resize(answer->size() - 2);
    return testsupport::asciiFrame(*answer);
}


}  // namespace

TEST(ModthreadTiming, TablesAndInterCharacterTimeout)
{
    // Each case gives a line format and the character time and frame gap, in milliseconds, that
    // LookUpTiming must return for it.
    struct Case {
        int baud, dataBits;
        bool parity;
        int stopBits, t1, t2;
    };
    const Case cases[] = {
        {9600, 8, false, 1, 2, 5},  {1200, 8, false, 1, 10, 32}, {1200, 8, true, 2, 11, 37},
        {2400, 7, false, 1, 5, 15}, {14400, 8, true, 1, 2, 4},   {115200, 8, false, 1, 2, 2},
        {300, 8, false, 1, 10, 32}, {4800, 8, true, 2, 4, 10},
    };
    for (const auto& c : cases) {
        // BitsPerCharacter turns data bits, parity and stop bits into the bits one character takes
        // on the line, which LookUpTiming combines with the speed.
        const auto timing = LookUpTiming(c.baud, BitsPerCharacter(c.dataBits, c.parity, c.stopBits));
        EXPECT_EQ(timing.charTimeMs, c.t1) << c.baud;
        EXPECT_EQ(timing.frameGapMs, c.t2) << c.baud;
    }

    PtyPeer peer(kPort);
    TModThread master;
    testsupport::useTimingUnderTest(master);
    master.SetProtocol(ProtocolRtu);
    // Opening with all format indexes at 0 at 9600 bit/s must load the first case's 2 ms and 5 ms
    // into the master.
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    EXPECT_EQ(master.CharTime(), 2);
    EXPECT_EQ(master.FrameGap(), 5);
    EXPECT_FALSE(master.RtsByHand());  // a pseudo-terminal has no RTS
    // In RTU the inter-character time-out is the frame gap, 5 ms here. In ASCII it is 50 ms. Once
    // SetRtuTimeout sets a value, that value holds for both framings.
    EXPECT_EQ(master.IntervalTimeout(), 5);
    master.SetProtocol(ProtocolAscii);
    EXPECT_EQ(master.IntervalTimeout(), 50);
    master.SetRtuTimeout(20);
    EXPECT_EQ(master.IntervalTimeout(), 20);
    master.SetProtocol(ProtocolRtu);
    EXPECT_EQ(master.IntervalTimeout(), 20);
    EXPECT_EQ(peer.lineSpeed(), 9600);
    // A speed change on an open port reconfigures the line at once: index 8 reaches the peer as
    // 115200 bit/s.
    master.SetSpeedIndex(8);
    EXPECT_EQ(peer.lineSpeed(), 115200);
}

TEST(ModthreadPort, OpenCloseAndPortNumbers)
{
    PtyPeer peer(kPort);
    TModThread master;
    testsupport::useTimingUnderTest(master);
    EXPECT_EQ(master.State(), StatePortNotOpened);
    EXPECT_EQ(master.StatusText(), "ModMaster: Port not opened");
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    EXPECT_TRUE(master.IsPortOpen());
    EXPECT_EQ(master.PortNumber(), kPort);
    EXPECT_EQ(master.StatusText(), "ModMaster: Idle");

    // Port 0 closes the current port without opening another and still reports success.
    // LastPortNumber keeps 7.
    EXPECT_TRUE(master.OpenPort(0, kSpeed9600, 0, 0, 0));  // 0 only closes
    EXPECT_FALSE(master.IsPortOpen());
    EXPECT_EQ(master.PortNumber(), 0);
    EXPECT_EQ(master.LastPortNumber(), kPort);
    EXPECT_EQ(master.State(), StatePortNotOpened);

    // Indexes outside their lists keep the settings in use.
    ASSERT_TRUE(master.OpenPort(kPort, 99, -1, 7, 2));
    // Speed 99 and parity -1 lie outside their lists, so 9600 bit/s and parity index 0 stay in
    // force.
    EXPECT_EQ(master.SpeedIndex(), kSpeed9600);
    EXPECT_EQ(master.ParityIndex(), 0);
    EXPECT_EQ(peer.lineSpeed(), 9600);

    // A port that does not open keeps its number and reports failure.
    EXPECT_FALSE(master.OpenPort(kPort + 1, kSpeed9600, 0, 0, 0));
    // Port 8 has no peer behind it, so the open fails even though PortNumber already reports 8.
    EXPECT_EQ(master.PortNumber(), kPort + 1);
    EXPECT_FALSE(master.IsPortOpen());

    // Transactions on a closed port fail without waiting.
    std::uint8_t value[2];
    // On a closed port a read returns TransactionBusy, the same code as for a transaction already
    // running, and sends nothing.
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionBusy);
}

TEST(ModthreadPort, OpenFirstFreePortWithNoPortLeavesNumberZero)
{
    testsupport::TempDir ports;
    // Dangling links for every number hide the machine's own serial devices.
    for (int n = 1; n <= 255; ++n)
        ASSERT_EQ(::symlink("/nonexistent/tty", ports.file("COM" + std::to_string(n)).c_str()), 0);
    ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1);
    // SETWRIGHT_PORTS_DIR points the master's port lookup at the temporary directory, where all
    // 255 names lead nowhere, so every candidate fails to open.
    TModThread master;
    testsupport::useTimingUnderTest(master);
    // With no port free the master stays closed, and PortNumber stays 0 rather than the last
    // number tried.
    EXPECT_FALSE(master.OpenFirstFreePort());
    EXPECT_EQ(master.PortNumber(), 0);
    EXPECT_EQ(master.State(), StatePortNotOpened);
    ::unsetenv("SETWRIGHT_PORTS_DIR");
}

TEST(ModthreadTransactions, ReadAndWriteInBothFramings)
{
    // Runs the same read and write in RTU and then in ASCII, each with its own peer and master.
    for (const int protocol : {ProtocolRtu, ProtocolAscii}) {
        PtyPeer peer(kPort, protocol == ProtocolAscii);
        // For ASCII the responder does what asciiRegisterDevice does: decode, answer in binary,
        // encode again.
        peer.setResponder([protocol](const Frame& request, int) -> std::optional<Frame> {
            if (protocol == ProtocolRtu) return registerDevice(request);
            Frame binary = testsupport::decodeAscii(request);
            binary.pop_back();
            auto answer = registerDevice(withCrc(binary));
            if (!answer) return std::nullopt;
            answer->resize(answer->size() - 2);
            return testsupport::asciiFrame(*answer);
        });
        OpenMaster open(protocol);
        TModThread& master = open.master;

        // Four bytes starting at register 0x1234 cover registers 0x1234 and 0x1235, whose values
        // the device makes equal to their addresses.
        std::uint32_t value = 0;
        ASSERT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&value), 1, 4, 0x1234), TransactionOk)
            << master.TrafficLog();
        EXPECT_EQ(value, 0x12341235u);  // the first register is the most significant
        EXPECT_EQ(master.LastResult(), ResultSuccess);
        EXPECT_EQ(master.LastResultText(), "Last Result: Success");
        // The log holds the sent (S=) and received (R=) frames and ends with CR LF and the
        // result's name; "\r\nSuccess" is 9 characters.
        EXPECT_NE(master.TrafficLog().find(" S= "), std::string::npos);
        EXPECT_NE(master.TrafficLog().find(" R= "), std::string::npos);
        EXPECT_EQ(master.TrafficLog().substr(master.TrafficLog().size() - 9), "\r\nSuccess");

        const std::uint16_t command = 20829;
        // Two bytes written at register 25 fill one register. In the request, bytes 0 to 6 are
        // slave, function, address, quantity and byte count, so the value starts at byte 7.
        ASSERT_EQ(master.WriteRegisters(reinterpret_cast<const std::uint8_t*>(&command), 1, 2, 25), TransactionOk);
        // ASCII requests are decoded first so the same byte positions apply.
        const Frame sent = protocol == ProtocolRtu ? peer.requests().back() : testsupport::decodeAscii(peer.requests().back());
        EXPECT_EQ(sent[7], 0x51);  // 20829 = 0x515D, high byte first
        EXPECT_EQ(sent[8], 0x5D);
        EXPECT_EQ(master.State(), StateIdle);
    }
}

TEST(ModthreadTransactions, SilentDeviceUsesEveryTry)
{
    PtyPeer peer(kPort);
    OpenMaster open;
    TModThread& master = open.master;
    // 100 ms for each of the default three tries.
    master.SetResponseTimeout(100);
    const auto start = Clock::now();
    std::uint8_t value[4];
    // No responder is set, so the peer never answers.
    EXPECT_EQ(master.ReadRegisters(value, 1, 4, 165), TransactionFailed);
    const auto elapsed = msSince(start);
    EXPECT_EQ(master.LastResult(), ResultResponseTimeout);
    EXPECT_EQ(master.TriesText(), "3");
    const std::string log = master.TrafficLog();
    // Each try logs one send and one time-out, with a blank line between tries: two blank lines
    // for three tries.
    EXPECT_EQ(countOf(log, " S= "), 3) << log;
    EXPECT_EQ(countOf(log, "\r\nResponse timeout"), 3) << log;
    EXPECT_EQ(countOf(log, "\r\n\r\n"), 2) << log;
    EXPECT_EQ(peer.requests().size(), 3u);
    // Each try waits its response time-out and the turnaround, and then as
    // long again for an answer that comes late: not more.
    EXPECT_GE(elapsed, 3 * (100 + 100));
    // The lower bound is 3 × (100 + 100) = 600 ms; the upper bound allows 12 + 60 ms more per try,
    // 816 ms in all.
    EXPECT_LT(elapsed, 3 * (100 + 100 + 12 + 60));
    EXPECT_EQ(master.State(), StateIdle);
}

TEST(ModthreadTransactions, LongResponseTimeoutIsNotCutByTheGuard)
{
    PtyPeer peer(kPort);
    OpenMaster open;
    TModThread& master = open.master;
    master.SetNumberOfTries(1);
    // A single 5400 ms wait; the read must take at least that long, so no shorter limit inside the
    // master may end it early.
    master.SetResponseTimeout(5400);
    const auto start = Clock::now();
    std::uint8_t value[2];
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_EQ(master.LastResult(), ResultResponseTimeout) << master.TrafficLog();
    EXPECT_GE(msSince(start), 5400);
}

TEST(ModthreadTransactions, AnswersThatEndOrRepeatATry)
{
    // Each case gives a device, whether it writes, and the expected return code, result, exception
    // code, number of requests and result text.
    struct Case {
        const char* what;
        std::function<std::optional<Frame>(const Frame&, int)> device;
        bool write;
        int returned, result, exception, requests;
        const char* resultText;
    };
    // Exception answers end the transaction on the first try, while an answer from slave 9 or one
    // with a bad check costs a try. The wrong-slave case rebuilds the request with address 9 for
    // its first answer only, so the second try succeeds. The corrupt answer uses up all three
    // tries.
    const Case cases[] = {
        {"read exception ends at once",
         [](const Frame&, int) { return std::optional(withCrc({0x01, 0x83, 0x02})); }, false, TransactionFailed,
         ResultReadException, 2, 1, "Last Result: Illegal data address (error code 2)"},
        {"write exception ends at once",
         [](const Frame&, int) { return std::optional(withCrc({0x01, 0x90, 0x06})); }, true, TransactionFailed,
         ResultWriteException, 6, 1, "Last Result: Device in write protect mode (error code 6)"},
        {"wrong slave is retried",
         [](const Frame& r, int n) { return n == 1 ? registerDevice(Frame{0x09, r[1], r[2], r[3], r[4], r[5]}, 9) : registerDevice(r); },
         false, TransactionOk, ResultSuccess, 0, 2, "Last Result: Success"},
        {"corrupt answer is retried to the end",
         [](const Frame&, int) { return std::optional(Frame{0x01, 0x03, 0x02, 0x00, 0x01, 0xDE, 0xAD}); }, false,
         TransactionFailed, ResultStructureCorrupt, 0, 3, "Last Result: Structure corrupt"},
    };
    for (const auto& c : cases) {
        PtyPeer peer(kPort);
        peer.setResponder(c.device);
        OpenMaster open;
        TModThread& master = open.master;
        // Serves as the read target and as the two bytes written.
        std::uint8_t value[2] = {1, 0};
        const int returned = c.write ? master.WriteRegisters(value, 1, 2, 25) : master.ReadRegisters(value, 1, 2, 100);
        EXPECT_EQ(returned, c.returned) << c.what << "\n" << master.TrafficLog();
        EXPECT_EQ(master.LastResult(), c.result) << c.what;
        EXPECT_EQ(master.ExceptionCode(), c.exception) << c.what;
        // Exceptions send one request, the wrong slave two, and the corrupt answer three.
        EXPECT_EQ(peer.requests().size(), static_cast<std::size_t>(c.requests)) << c.what;
        EXPECT_EQ(master.LastResultText(), c.resultText) << c.what;
    }
}

TEST(ModthreadTransactions, SecondCallWhileBusyReturnsAtOnce)
{
    PtyPeer peer(kPort);
    OpenMaster open;
    TModThread& master = open.master;
    // One try to a silent peer: the first read waits its 300 ms and fails.
    master.SetNumberOfTries(1);

    int busyReturn = -1;
    int resultBefore = -2, resultAfter = -2;
    std::string busyLog;
    // Runs from the event loop that keeps the window alive during the first read.
    QTimer::singleShot(50, [&] {
        // While the first read runs, LastResult reports ResultBusy.
        resultBefore = master.LastResult();
        std::uint8_t other[2];
        // The nested call returns TransactionBusy at once and sends nothing. It leaves LastResult
        // unchanged and sets the traffic log to "Modbus busy".
        busyReturn = master.ReadRegisters(other, 1, 2, 200);
        resultAfter = master.LastResult();
        busyLog = master.TrafficLog();
    });
    std::uint8_t value[2];
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_EQ(busyReturn, TransactionBusy);
    EXPECT_EQ(resultBefore, ResultBusy);
    EXPECT_EQ(resultAfter, resultBefore);
    EXPECT_EQ(busyLog, "Modbus busy");
    // Only the first read reached the peer.
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST(ModthreadTransactions, SpeedChangeCancelsTheWaitAndTheNextTryGoesOn)
{
    PtyPeer peer(kPort);
    // The first request goes unanswered; the second gets a normal answer.
    peer.setResponder([](const Frame& request, int n) { return n == 1 ? std::nullopt : registerDevice(request); });
    OpenMaster open;
    TModThread& master = open.master;
    master.SetResponseTimeout(3000);
    // After 100 ms, speed index 5, which the peer sees as 19200 bit/s, cancels the running 3 s
    // wait, and the master sends its next try at the new speed.
    QTimer::singleShot(100, [&] { master.SetSpeedIndex(5); });
    const auto start = Clock::now();
    std::uint16_t value = 0;
    EXPECT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&value), 1, 2, 100), TransactionOk)
        << master.TrafficLog();
    EXPECT_LT(msSince(start), 1500);  // far less than the 3 s the first try would have waited
    // Register 100 holds the value 100.
    EXPECT_EQ(value, 100);
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.lineSpeed(), 19200);
}

TEST(ModthreadTransactions, CancelledLastTryEndsAsAborted)
{
    PtyPeer peer(kPort);
    OpenMaster open;
    TModThread& master = open.master;
    master.SetNumberOfTries(1);
    master.SetResponseTimeout(3000);
    // A stop-bits change during the only try cancels it. With no try left the result is Aborted
    // rather than a time-out, and the master returns to idle.
    QTimer::singleShot(50, [&] { master.SetStopBitsIndex(1); });
    std::uint8_t value[2];
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_EQ(master.LastResult(), ResultAborted);
    EXPECT_EQ(master.LastResultText(), "Last Result: Aborted");
    EXPECT_EQ(master.State(), StateIdle);
}

TEST(ModthreadStatus, OnStatusRunsOnTheUserInterfaceThreadAndStrayInputIsRendered)
{
    PtyPeer peer(kPort);
    TModThread master;
    testsupport::useTimingUnderTest(master);
    std::mutex seenMutex;
    std::condition_variable seenChanged;
    std::vector<std::string> statuses;
    // Stays true only if every status callback ran on the application's main thread.
    bool onUiThread = true;
    // Each call records the status text of that moment under the mutex, because the peer's
    // responder reads the list from its own thread.
    master.SetOnStatus([&] {
        std::lock_guard lock(seenMutex);
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        statuses.push_back(master.StatusText());
        seenChanged.notify_all();
    });
    const auto seen = [&](const std::string& status) {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    };
    // The device answers once the window has shown that the master listens,
    // however quickly the master gets there.
    peer.setResponder([&](const Frame& request, int) {
        std::unique_lock lock(seenMutex);
        // Holding the answer back for up to 2 s until "Receiving" has been seen proves the master
        // reports that state before any answer arrives.
        seenChanged.wait_for(lock, std::chrono::seconds(2), [&] { return seen("ModMaster: Receiving"); });
        return registerDevice(request);
    });
    std::string printed;
    master.SetOnPrinterText([&](const std::string& text) { printed += text; });
    master.SetProtocol(ProtocolRtu);
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    // Only calls after OpenPort count, so statuses from opening are left out.
    std::size_t callsBefore = 0;
    {
        std::lock_guard lock(seenMutex);
        callsBefore = statuses.size();
    }
    std::uint16_t value = 0;
    ASSERT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&value), 1, 2, 7), TransactionOk);
    // Runs callbacks still queued when ReadRegisters returned.
    QCoreApplication::processEvents();
    {
        std::lock_guard lock(seenMutex);
        EXPECT_TRUE(onUiThread);
        EXPECT_TRUE(seen("ModMaster: Receiving"));
        // Sending, receiving, answer received, idle: a call each, however
        // briefly a state lasted.
        EXPECT_GE(statuses.size() - callsBefore, 4u);
        EXPECT_EQ(statuses.back(), "ModMaster: Idle");
    }

    // Bytes that arrive with no transaction running are stray input, handed to the printer-text
    // callback.
    peer.sendRaw({'O', 'K', '\r', '\n', 0x01});
    const auto start = Clock::now();
    // Polls the event loop in 20 ms slices for up to 2 s, until at least 14 characters have been
    // printed.
    while (printed.size() < 14 && msSince(start) < 2000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // CR and LF are rendered as <CR><LF> followed by a real line break, and byte 1 as <0x01>.
    EXPECT_EQ(printed, "OK<CR><LF>\r\n<0x01>");
}

TEST(ModthreadPort, VanishedAdapterIsReportedWithTheSystemText)
{
    // Collects the messages the master shows, so the test can count and read them.
    testsupport::ScriptedMessages messages;
    PtyPeer peer(kPort);
    OpenMaster open;
    TModThread& master = open.master;
    // The peer's terminal hangs up under the open master, as an unplugged adapter would.
    peer.hangUp();
    std::uint8_t value[2];
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_EQ(master.LastResult(), ResultSendingError);
    // 15 characters: CR LF and "Sending error".
    EXPECT_EQ(master.TrafficLog().substr(master.TrafficLog().size() - 15), "\r\nSending error");
    // Whichever saw the hang-up first, the waiting worker or the write, tells
    // it, and only once.
    EXPECT_TRUE(runUntil([&] { return !messages.shown().empty(); }, 2000));
    // A second failure after the message must not show another.
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front().title == "ModThread WriteFile - GetLastError" ||
                shown.front().title == "ModThread ReadFile - GetLastError")
        << shown.front().title;
    // What happened in the user's words first, then the system's text.
    EXPECT_EQ(shown.front().text,
              "The serial port COM7 (" + peer.terminal() + ") is no longer available: " + std::strerror(EIO));
    EXPECT_EQ(master.State(), StateIdle);
}

TEST(ModthreadPort, OpeningTheLineLeavesTheLastResultAlone)
{
    PtyPeer peer(kPort);
    peer.setResponder([](const Frame& request, int) { return registerDevice(request); });
    TModThread master;
    testsupport::useTimingUnderTest(master);
    master.SetProtocol(ProtocolRtu);
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    // A freshly opened port has no result yet.
    EXPECT_EQ(master.LastResult(), ResultNone);
    EXPECT_EQ(master.LastResultText(), "Last Result: None");
    std::uint8_t value[2];
    ASSERT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionOk);
    // Reopening the same port keeps the previous transaction's result.
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    EXPECT_EQ(master.LastResult(), ResultSuccess);
    EXPECT_EQ(master.LastResultText(), "Last Result: Success");
}

TEST(ModthreadPort, HungUpLineIsToldOnceCostsNoCpuAndOpensAgain)
{
    testsupport::ScriptedMessages messages;
    // Held by pointer so the test can destroy it and later create a new peer on the same port.
    auto peer = std::make_unique<PtyPeer>(kPort);
    OpenMaster open;
    TModThread& master = open.master;
    peer->hangUp();
    // No transaction runs here, so the worker's reading side must notice the hang-up and report
    // it.
    ASSERT_TRUE(runUntil([&] { return !messages.shown().empty(); }, 2000)) << "the hang-up was not told";
    EXPECT_EQ(messages.shown().front().title, "ModThread ReadFile - GetLastError");
    EXPECT_EQ(messages.shown().front().text,
              "The serial port COM7 (" + peer->terminal() + ") is no longer available: " + std::strerror(EIO));

    // The worker leaves the dead line alone instead of being woken by it again and again.
    // One quiet wait, so the measurement holds the worker's cost and not the
    // test's own polling; a worker woken again and again takes a whole core,
    // a loaded build machine adds a few per cent at most.
    const double before = cpuSeconds();
    {
        QEventLoop quiet;
        QTimer::singleShot(2000, &quiet, &QEventLoop::quit);
        quiet.exec();
    }
    // CPU seconds over 2 wall seconds give the share of one core; 0.10 would be 200 ms of CPU in
    // that time.
    const double share = (cpuSeconds() - before) / 2.0;
    EXPECT_LT(share, 0.10) << "share of a core while idle on a hung-up line";
    EXPECT_EQ(master.State(), StateIdle);

    std::uint8_t value[2];
    // After the hang-up, sending fails at once.
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_EQ(master.LastResult(), ResultSendingError);
    EXPECT_EQ(master.LastResultText(), "Last Result: Sending error");

    // The adapter is back: close and open again.
    master.ClosePort();
    // Destroys the old pseudo-terminal before a new peer takes port 7 again.
    peer.reset();
    PtyPeer again(kPort);
    again.setResponder([](const Frame& request, int) { return registerDevice(request); });
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    std::uint16_t number = 0;
    EXPECT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&number), 1, 2, 300), TransactionOk)
        << master.TrafficLog();
    EXPECT_EQ(number, 300);
    // The recovered line adds no message; the count still holds only the one from the hang-up.
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST(ModthreadPort, AnAdapterThatStopsSendingHoldsNeitherTheTransactionNorTheClosing)
{
    PtyPeer peer(kPort);
    peer.setResponder([](const Frame& request, int) { return registerDevice(request); });
    OpenMaster open;
    TModThread& master = open.master;
    std::future<void> closing;
    {
        // For the life of this scope the adapter stops sending; the read must still end in failure
        // within its tries.
        testsupport::StalledTransmitter stalled;
        std::uint8_t value[2];
        EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
        // Any result but success is accepted.
        EXPECT_NE(master.LastResult(), ResultSuccess);
        // Closing runs aside, so that a worker held by the adapter shows as
        // a failure here instead of a test that never ends.
        closing = std::async(std::launch::async, [&master] { master.ClosePort(); });
        EXPECT_EQ(closing.wait_for(std::chrono::seconds(3)), std::future_status::ready)
            << "the worker is still held by the adapter";
    }
    // Waits even if the 3 s check failed, since the task holds a reference to master and must end
    // before master is destroyed.
    closing.wait();
    EXPECT_EQ(master.State(), StatePortNotOpened);

    // The adapter sends again: the line opens and works as before.
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    std::uint16_t number = 0;
    EXPECT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&number), 1, 2, 300), TransactionOk)
        << master.TrafficLog();
    EXPECT_EQ(number, 300);
}

TEST(ModthreadPort, ClosingWhileAnAnswerIsAwaitedEndsTheTransaction)
{
    PtyPeer peer(kPort);
    OpenMaster open;
    TModThread& master = open.master;
    master.SetResponseTimeout(3000);
    // Closing the port 50 ms into a 3 s wait must end the transaction as Aborted and leave the
    // port closed.
    QTimer::singleShot(50, [&] { master.ClosePort(); });
    const auto start = Clock::now();
    std::uint8_t value[2];
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_LT(msSince(start), 3000) << "the worker held on to the closed port";
    EXPECT_EQ(master.LastResult(), ResultAborted);
    EXPECT_FALSE(master.IsPortOpen());
    EXPECT_EQ(master.State(), StatePortNotOpened);
    EXPECT_EQ(master.StatusText(), "ModMaster: Port not opened");

    // The responder is set only now, because the first read had to stay unanswered.
    peer.setResponder([](const Frame& request, int) { return registerDevice(request); });
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionOk) << master.TrafficLog();
}

TEST(ModthreadTransactions, SizesOneFrameCannotCarryAreRefusedBeforeSending)
{
    PtyPeer peer(kPort);
    peer.setResponder([](const Frame& request, int) { return registerDevice(request); });
    OpenMaster open;
    TModThread& master = open.master;
    struct Case {
        bool write;
        int size;
        int returned;
    };
    // Sizes are in bytes. A read of 250 bytes is 125 registers and a write of 246 bytes is 123,
    // the most one Modbus frame carries; one byte more is refused.
    const Case cases[] = {{false, 250, TransactionOk},     {false, 251, TransactionFailed},
                          {true, 246, TransactionOk},      {true, 247, TransactionFailed},
                          {true, 255, TransactionFailed},  {false, 255, TransactionFailed}};
    // 256 bytes, so even the largest case stays inside the buffer.
    std::vector<std::uint8_t> value(256, 0x11);
    for (const auto& c : cases) {
        const std::size_t sentBefore = peer.requests().size();
        const int returned = c.write ? master.WriteRegisters(value.data(), 1, c.size, 40)
                                     : master.ReadRegisters(value.data(), 1, c.size, 40);
        EXPECT_EQ(returned, c.returned) << c.size << "\n" << master.TrafficLog();
        if (returned == TransactionOk) continue;
        EXPECT_EQ(master.LastResult(), ResultInvalidRequest) << c.size;
        // A refused request never reaches the line: the log holds only "Invalid request" and the
        // peer's request count does not grow.
        EXPECT_EQ(master.TrafficLog(), "Invalid request");
        EXPECT_EQ(peer.requests().size(), sentBefore) << c.size << " bytes reached the line";
    }
}

TEST(ModthreadRts, TransmitterIsReleasedBeforeAQuickDeviceAnswers)
{
    // Emulates the port's RTS line and records each raise, which lets the master key the
    // transmitter by hand; RtsByHand is then true.
    testsupport::EmulatedRts rts;
    std::atomic<int> collisions {0};
    PtyPeer peer(kPort);
    peer.setResponder([](const Frame& request, int) { return registerDevice(request); });
    // The device may answer 3.5 characters after the request (14.6 ms at 2400
    // bit/s); an answer into a transmitter that is still keyed is lost.
    peer.setTiming(15);
    // Runs when the peer is about to answer; an answer while RTS is still raised counts as a
    // collision and the check returns false.
    peer.setBusCheck([&] {
        if (!testsupport::EmulatedRts::raised()) return true;
        ++collisions;
        return false;
    });
    // Both the written timing and the fast timing must release RTS in time.
    for (const bool written : {false, true}) {
        TModThread master;
        master.SetWrittenTiming(written);
        master.SetProtocol(ProtocolRtu);
        master.SetNumberOfTries(1);
        master.SetResponseTimeout(300);
        // Speed index 1, which is 2400 bit/s.
        ASSERT_TRUE(master.OpenPort(kPort, 1, 0, 0, 0));
        EXPECT_TRUE(master.RtsByHand());
        std::uint8_t value[2];
        EXPECT_EQ(master.ReadRegisters(value, 1, 2, 100), TransactionOk) << (written ? "written timing" : "fast timing");
        EXPECT_EQ(collisions, 0) << (written ? "written timing" : "fast timing");
        // RTS went up at least once and is down again after the transaction.
        EXPECT_GE(testsupport::EmulatedRts::raises(), 1);
        EXPECT_FALSE(testsupport::EmulatedRts::raised());
    }
}

// With the fast timing an answer is taken the moment its bytes make a whole
// frame. The line's silence time-out here is far longer than any answer takes,
// so a transaction that waited for it would last over two seconds.
TEST(ModthreadReception, CompleteAnswersEndBeforeTheSilence)
{
    // Two seconds of line silence, with a 3 s response time-out, so that waiting for the silence
    // would not by itself fail.
    constexpr int kSilenceMs = 2000;
    using Device = std::function<std::optional<Frame>(const Frame&, int)>;
    const Device rtu = [](const Frame& request, int) { return registerDevice(request); };
    const Device ascii = [](const Frame& request, int) { return asciiRegisterDevice(request); };
    struct Case {
        const char* what;
        int protocol;
        bool write;
        Device device;
        int result;
        std::size_t requests;
        bool waitsForSilence = false;
    };
    const Case cases[] = {
        {"RTU read", ProtocolRtu, false, rtu, ResultSuccess, 1},
        {"RTU write", ProtocolRtu, true, rtu, ResultSuccess, 1},
        {"exception ends at five bytes", ProtocolRtu, false,
         [](const Frame&, int) { return std::optional(withCrc({0x01, 0x83, 0x02})); }, ResultReadException, 1},
        // Its length cannot be trusted, so the line must fall silent first.
        {"bad checksum of a whole frame is tried again after the silence", ProtocolRtu, false,
         [](const Frame& request, int n) {
             auto answer = registerDevice(request);
             if (n == 1) answer->back() ^= 0xFF;
             return answer;
         },
         ResultSuccess, 2, true},
        {"ASCII read ends at LF", ProtocolAscii, false, ascii, ResultSuccess, 1},
        {"ASCII write ends at LF", ProtocolAscii, true, ascii, ResultSuccess, 1},
    };
    for (const auto& c : cases) {
        PtyPeer peer(kPort, c.protocol == ProtocolAscii);
        peer.setResponder(c.device);
        TModThread master;
        // The fast timing, which takes an answer the moment it forms a whole frame.
        master.SetWrittenTiming(false);
        master.SetProtocol(c.protocol);
        master.SetRtuTimeout(kSilenceMs);
        master.SetResponseTimeout(kSilenceMs + 1000);
        ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
        std::uint8_t value[4] = {1, 0, 0, 0};
        const auto start = Clock::now();
        const int returned = c.write ? master.WriteRegisters(value, 1, 2, 25) : master.ReadRegisters(value, 1, 4, 0x1234);
        // The bad-checksum case must take at least the 2 s silence; every other case must take
        // less.
        if (c.waitsForSilence) EXPECT_GE(msSince(start), kSilenceMs) << c.what << ": a doubtful frame was cut short";
        else EXPECT_LT(msSince(start), kSilenceMs) << c.what << ": the answer waited for the silence";
        EXPECT_EQ(master.LastResult(), c.result) << c.what << "\n" << master.TrafficLog();
        EXPECT_EQ(returned, c.result == ResultSuccess ? TransactionOk : TransactionFailed) << c.what;
        EXPECT_EQ(peer.requests().size(), c.requests) << c.what;
        if (c.requests > 1) {
            // A retried case logs its failed first try as "Structure corrupt".
            EXPECT_NE(master.TrafficLog().find("\r\nStructure corrupt"), std::string::npos) << c.what;
        }
        if (!c.write && c.result == ResultSuccess) {
            std::uint32_t number = 0;
            // Copies the bytes in the order the master stored them, to compare with the
            // two-register value.
            std::memcpy(&number, value, 4);
            EXPECT_EQ(number, 0x12341235u) << c.what;
        }
    }
}

TEST(ModthreadReception, SpoiltByteCountDoesNotSendTheNextTryOverTheAnswer)
{
    // Noise turns the byte count of a long answer into 2; the answer goes on
    // after a pause shorter than the line's silence. Taking the first seven
    // bytes as the frame would retry at once and collect the rest of this
    // answer as the start of the next one.
    PtyPeer peer(kPort);
    peer.setResponder([](const Frame& request, int n) {
        auto answer = registerDevice(request);
        // The first answer's byte count becomes 2, though it carries 8 data bytes. That makes 13
        // bytes, whose first 7 read as slave, function, count 2, two data bytes and two check
        // bytes.
        if (n == 1) (*answer)[2] = 2;
        return answer;
    });
    // The answer starts at once and stops after 7 bytes for 60 ms, less than the 300 ms silence.
    peer.setTiming(0, 7, 60);
    TModThread master;
    master.SetWrittenTiming(false);
    master.SetProtocol(ProtocolRtu);
    master.SetRtuTimeout(300);
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    std::uint8_t value[8] = {};
    ASSERT_EQ(master.ReadRegisters(value, 1, 8, 0x1234), TransactionOk) << master.TrafficLog();
    // The spoilt answer costs one try; the second request must get its own clean answer.
    EXPECT_EQ(peer.requests().size(), 2u) << master.TrafficLog();
}

TEST(ModthreadReception, AnswerPausedShorterThanTheSilenceIsTakenWhole)
{
    // Both timing modes.
    for (const bool written : {false, true}) {
        PtyPeer peer(kPort);
        peer.setResponder([](const Frame& request, int) { return registerDevice(request); });
        // The device stops for 60 ms after the byte count; the line allows 300.
        peer.setTiming(0, 3, 60);
        TModThread master;
        master.SetWrittenTiming(written);
        master.SetProtocol(ProtocolRtu);
        master.SetRtuTimeout(300);
        master.SetNumberOfTries(1);
        ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
        std::uint32_t number = 0;
        EXPECT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&number), 1, 4, 0x1234), TransactionOk)
            << master.TrafficLog();
        // Both registers arrived, so the pause did not split the answer.
        EXPECT_EQ(number, 0x12341235u);
    }
}

TEST(ModthreadReception, BytesAfterACompleteAnswerAreStrayInputAndSpoilNothing)
{
    PtyPeer peer(kPort);
    peer.setResponder([](const Frame& request, int n) {
        auto answer = registerDevice(request);
        // Only the first answer carries four extra bytes after a whole frame.
        if (n == 1) answer->insert(answer->end(), {'T', 'A', 'I', 'L'});
        return answer;
    });
    TModThread master;
    master.SetWrittenTiming(false);
    master.SetProtocol(ProtocolRtu);
    std::string printed;
    master.SetOnPrinterText([&](const std::string& text) { printed += text; });
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    std::uint16_t number = 0;
    ASSERT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&number), 1, 2, 500), TransactionOk)
        << master.TrafficLog();
    EXPECT_EQ(number, 500);
    // The tail does not start a new try: one send.
    EXPECT_EQ(countOf(master.TrafficLog(), " S= "), 1);
    // The tail reaches the printer-text callback as stray input.
    EXPECT_TRUE(runUntil([&] { return printed == "TAIL"; }, 2000)) << printed;

    ASSERT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&number), 1, 2, 600), TransactionOk)
        << master.TrafficLog();
    EXPECT_EQ(number, 600);
    // The log restarts with each transaction, so again one S= appears.
    EXPECT_EQ(countOf(master.TrafficLog(), " S= "), 1);
    EXPECT_EQ(peer.requests().size(), 2u);
}

namespace {

// The register a request starts at, in either framing.
int requestRegister(const Frame& request, bool ascii)
{
    // ASCII requests are decoded first. A frame shorter than 4 bytes gives -1, which matches no
    // register.
    const Frame binary = ascii ? testsupport::decodeAscii(request) : request;
    return binary.size() >= 4 ? binary[2] << 8 | binary[3] : -1;
}

// Returns a copy of an answer with its check spoilt in place, so the frame keeps its length.
Frame spoilt(Frame answer, bool ascii)
{
    // RTU: the checksum's high byte. ASCII: one digit of the LRC, still a hexadecimal digit.
    if (ascii) answer[answer.size() - 3] = answer[answer.size() - 3] == '0' ? '1' : '0';
    else answer.back() ^= 0x5A;
    return answer;
}

}  // namespace

// A device answers register 200 out of time; every other register at once.
// Each read must give its own register's value or fail, never another's, and
// no other register may spend a try on what is left of the troubled answer.
TEST(ModthreadLateAnswers, AreNeverTakenForAnotherRequest)
{
    using Script = PtyPeer::Script;
    // Each case scripts how register 200's answer goes wrong. A Script entry pairs a delay in
    // milliseconds with the bytes sent after it.
    struct Case {
        const char* what;
        std::function<Script(const Frame& answer, bool ascii)> troubled;
    };
    const Case cases[] = {
        {"answers 300 ms late, time-out 200 ms", [](const Frame& a, bool) { return Script{{300, a}}; }},
        // Within the silence that separates frames on an RTU line; back to back in ASCII,
        // in one write, as on a wire: two writes could be parted by a busy machine's scheduler.
        {"answers twice",
         [](const Frame& a, bool ascii) {
             if (!ascii) return Script{{0, a}, {2, a}};
             Frame twice = a;
             twice.insert(twice.end(), a.begin(), a.end());
             return Script{{0, twice}};
         }},
        {"spoils the answer, then sends it again",
         [](const Frame& a, bool ascii) { return Script{{0, spoilt(a, ascii)}, {120, a}}; }},
        {"pauses in the answer longer than the line allows",
         [](const Frame& a, bool) {
             // The first 5 bytes, then the rest 120 ms later, far over the 32 ms silence of a 1200
             // bit/s RTU line.
             return Script{{0, Frame(a.begin(), a.begin() + 5)}, {120, Frame(a.begin() + 5, a.end())}};
         }},
    };
    const int registers[] = {100, 200, 300, 400};
    for (const int protocol : {ProtocolRtu, ProtocolAscii}) {
        const bool ascii = protocol == ProtocolAscii;
        for (const auto& c : cases) {
            const std::string what = std::string(ascii ? "ASCII: " : "RTU: ") + c.what;
            PtyPeer peer(kPort, ascii);
            // Register 200 gets the troubled script and every other register one immediate answer;
            // a request the device does not answer gives an empty script.
            peer.setScriptedResponder([&](const Frame& request, int) {
                const auto answer = ascii ? asciiRegisterDevice(request) : registerDevice(request);
                if (!answer) return Script{};
                if (requestRegister(request, ascii) == 200) return c.troubled(*answer, ascii);
                return Script{{0, *answer}};
            });
            TModThread master;
            testsupport::useTimingUnderTest(master);
            master.SetProtocol(protocol);
            // A 200 ms time-out means a 300 ms late answer arrives while the next try or the next
            // request is waiting.
            master.SetResponseTimeout(200);
            master.SetNumberOfTries(3);
            // At 1200 bit/s an RTU frame ends after 32 ms of silence.
            ASSERT_TRUE(master.OpenPort(kPort, 0, 0, 0, 0));
            for (const int reg : registers) {
                std::uint16_t value = 0;
                const int returned =
                    master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&value), 1, 2, static_cast<std::uint16_t>(reg));
                // Register 200 may fail, but if it succeeds it must carry its own value.
                if (reg == 200 && returned == TransactionFailed) continue;
                EXPECT_EQ(returned, TransactionOk) << what << ", register " << reg << "\n" << master.TrafficLog();
                EXPECT_EQ(value, reg) << what << ": the value of another request\n" << master.TrafficLog();
            }
            std::map<int, int> requestsFor;
            for (const auto& request : peer.requests()) ++requestsFor[requestRegister(request, ascii)];
            // Each other register was asked exactly once, so no try went to leftovers of register
            // 200's answer.
            for (const int reg : {100, 300, 400}) EXPECT_EQ(requestsFor[reg], 1) << what << ", register " << reg;
        }
    }
}

// The serial-line rules of Modbus: an RTU frame begins only after 3.5
// characters of silence, and never less than 1.75 ms above 19200 bit/s.
TEST(ModthreadTiming, RtuRequestsWaitForTheSilenceBetweenFrames)
{
    struct Case {
        int speedIndex;
        double gapMs;
    };
    // 1200 bit/s: 3.5 × 10 × 1000 / 1200 ≈ 29.2 ms; 9600 bit/s: ≈ 3.65 ms; indexes 6 and 8 expect
    // the 1.75 ms floor.
    const Case cases[] = {{0, 3.5 * 10 * 1000 / 1200}, {3, 3.5 * 10 * 1000 / 9600}, {6, 1.75}, {8, 1.75}};
    for (const auto& c : cases) {
        PtyPeer peer(kPort);
        peer.setResponder([](const Frame& request, int) { return registerDevice(request); });
        TModThread master;
        testsupport::useTimingUnderTest(master);
        master.SetProtocol(ProtocolRtu);
        ASSERT_TRUE(master.OpenPort(kPort, c.speedIndex, 0, 0, 0));
        for (int reg = 1; reg <= 4; ++reg) {
            std::uint16_t value = 0;
            ASSERT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&value), 1, 2, static_cast<std::uint16_t>(reg)),
                      TransactionOk)
                << master.TrafficLog();
        }
        // The device's answer left before the master had it, and the next
        // request reached the device after the master sent it: the gap seen
        // here is never longer than the one kept.
        const auto requests = peer.requestTimes();
        const auto answers = peer.answerTimes();
        ASSERT_EQ(requests.size(), 4u);
        // The peer notes each answer before it reads the next request; the last may still be on its way.
        ASSERT_GE(answers.size(), 3u);
        for (std::size_t k = 1; k < requests.size(); ++k) {
            // The gap from the answer to request k to the next request, both as the peer timed
            // them.
            const double gap = std::chrono::duration<double, std::milli>(requests[k] - answers[k - 1]).count();
            EXPECT_GE(gap, c.gapMs) << "at " << kSpeeds[c.speedIndex] << " bit/s, request " << k + 1;
        }
    }
}

// Noise that never stops: the wait for a silent line ends after one more
// response time-out, and the read fails instead of waiting out the noise.
TEST(ModthreadLateAnswers, ALineThatNeverFallsSilentHoldsTheMasterOneResponseTimeoutAtMost)
{
    PtyPeer peer(kPort);
    peer.setScriptedResponder([](const Frame&, int) {
        PtyPeer::Script noise;
        // 1000 bytes 3 ms apart keep the line busy for about 3 s and never quiet for the 50 ms
        // time-out.
        for (int i = 0; i < 1000; ++i) noise.push_back({3, {0x55}});  // 3 s, never 50 ms apart
        return noise;
    });
    TModThread master;
    testsupport::useTimingUnderTest(master);
    master.SetProtocol(ProtocolRtu);
    // 50 ms of line silence ends a frame; 200 ms response time-out; one try.
    master.SetRtuTimeout(50);
    master.SetResponseTimeout(200);
    master.SetNumberOfTries(1);
    ASSERT_TRUE(master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    const auto start = Clock::now();
    std::uint16_t value = 0;
    EXPECT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&value), 1, 2, 100), TransactionFailed);
    // Must end well before the 3 s of noise would.
    EXPECT_LT(msSince(start), 1500) << master.TrafficLog();
}
