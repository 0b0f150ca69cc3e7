/*
 * Exercises SerialPort against a pseudo-terminal whose master end the test holds: opening and its
 * errors, exclusive use, line settings, framed reads with time-outs, interruption from another
 * thread, writes and hang-ups. The port is opened on the slave path first. After that,
 * applyLineSettings, readFrame, writeAll and waitForInput report system errors through the int
 * passed by reference.
 */
#include "platform/SerialPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

// The far end of a pseudo-terminal whose slave the port under test opens.
struct Pty {
    Pty()
    {
        // Raw mode on the terminal lets bytes from the master reach the port unchanged, with no
        // line editing or echo.
        termios raw {};
        ::cfmakeraw(&raw);
        EXPECT_EQ(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
        // ptsname gives the slave's path, which is what the port under test opens.
        path = ::ptsname(master);
    }
    ~Pty()
    {
        ::close(slave);
        ::close(master);
    }
    void send(const std::string& bytes) { EXPECT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    int master = -1;
    int slave = -1;
    std::string path;
};

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Returns fractional milliseconds and is used for the lower bounds; msSince truncates and serves
// the upper bounds.
double msSinceExactly(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

TEST(SerialPort, LineSettingsReachTheDriver)
{
    Pty pty;
    SerialPort port;
    int error = 0;
    ASSERT_TRUE(port.open(pty.path, error)) << error;
    EXPECT_EQ(port.rtsControl(), RtsControl::None);
    // Fields are in order baud, parity, data bits, stop bits; 'E' and 'O' are even and odd parity.
    const LineSettings cases[] = {{9600, 'N', 8, 1}, {19200, 'E', 7, 2}, {115200, 'O', 8, 1}, {14400, 'N', 8, 2}};
    for (const auto& wanted : cases) {
        std::string step;
        // step names the stage that failed and is printed with the system error.
        ASSERT_TRUE(port.applyLineSettings(wanted, error, step)) << wanted.baud << " " << step << " " << error;
        LineSettings applied;
        ASSERT_TRUE(port.currentLineSettings(applied));
        // A pseudo-terminal keeps speed and stop bits but always carries 8 bits without parity.
        EXPECT_EQ(applied.baud, wanted.baud);
        EXPECT_EQ(applied.stopBits, wanted.stopBits);
    }
    std::string step;
    // An unknown parity letter fails at the step "parse", with the letter X standing for no known
    // parity.
    EXPECT_FALSE(port.applyLineSettings({9600, 'X', 8, 1}, error, step));
    EXPECT_EQ(step, "parse");
}

TEST(SerialPort, OpenFailuresGiveTheSystemError)
{
    SerialPort port;
    int error = 0;
    EXPECT_FALSE(port.open("/nonexistent/ttyUSB9", error));
    EXPECT_EQ(error, ENOENT);
    // /dev/null opens but is not a terminal, so the open is refused with ENOTTY.
    EXPECT_FALSE(port.open("/dev/null", error));  // not a terminal
    EXPECT_EQ(error, ENOTTY);
    EXPECT_FALSE(port.isOpen());
}

// Held by another program: busy even for root, whom the exclusive-line flag
// lets through, and free again once the holder closes it.
TEST(SerialPort, ASecondOpenOfAHeldLineIsBusyUntilTheFirstCloses)
{
    Pty pty;
    char folder[] = "/tmp/setwright-busy-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    // The line is opened through a COM3 link in a throwaway folder, the way ports from the ports
    // folder are.
    const std::string link = std::string(folder) + "/COM3";
    ASSERT_EQ(::symlink(pty.path.c_str(), link.c_str()), 0);
    SerialPort holder;
    SerialPort second;
    int error = 0;
    ASSERT_TRUE(holder.open(link, error)) << error;
    EXPECT_FALSE(second.open(link, error));
    // The result is EBUSY while holder keeps the line; after holder.close the same second object
    // opens it.
    EXPECT_EQ(error, EBUSY);
    EXPECT_FALSE(second.isOpen());
    holder.close();
    EXPECT_TRUE(second.open(link, error)) << error;
    second.close();
    ::unlink(link.c_str());
    ::rmdir(folder);
}

TEST(SerialPort, ReadEndsOnSilenceAfterTheLastByteOrOnTheTotalTimeout)
{
    Pty pty;
    SerialPort port;
    int error = 0;
    ASSERT_TRUE(port.open(pty.path, error));

    // Nothing arrives: the total time-out ends the read.
    std::uint8_t buffer[64];
    std::size_t count = 0;
    auto start = Clock::now();
    // Total 120 ms, inter-character 10 ms: since no byte ever arrives, only the total applies, so
    // the read lasts at least 120 ms and, with slack, under 200.
    EXPECT_EQ(port.readFrame(buffer, sizeof buffer, 120, 10, count, error), ReadOutcome::TimedOut);
    EXPECT_EQ(count, 0u);
    EXPECT_GE(msSinceExactly(start), 120);
    EXPECT_LT(msSince(start), 200);

    // Bytes that are already there end the read one inter-character time-out
    // after the last of them, long before the total time-out, and never
    // sooner: a pause the line allows must not cut a frame.
    for (const int interval : {2, 5, 15}) {
        // "ABC" is sent before the read starts, so the bytes are already waiting and only the
        // inter-character silence can end the read.
        pty.send("ABC");
        start = Clock::now();
        EXPECT_EQ(port.readFrame(buffer, sizeof buffer, 1000, interval, count, error), ReadOutcome::Complete);
        const double waited = msSinceExactly(start);
        EXPECT_GE(waited, interval) << "inter-character time-out " << interval << " ms";
        EXPECT_LT(waited, 200);
        EXPECT_EQ(std::string(buffer, buffer + count), "ABC");
    }

    // A frame that says where it ends is taken there, without the silence.
    pty.send("ABCDEF");
    start = Clock::now();
    // Returns the frame length, 4, once a 'D' is among the bytes read, and 0 to keep reading.
    const FrameEnd afterD = [](const std::uint8_t* data, std::size_t length) -> std::size_t {
        return std::string(data, data + length).find('D') != std::string::npos ? 4 : 0;
    };
    // Otherwise 500 ms of silence would be needed, so finishing under 500 ms shows the FrameEnd
    // ended the read. count may exceed 4 if E and F arrived in the same chunk.
    EXPECT_EQ(port.readFrame(buffer, sizeof buffer, 1000, 500, count, error, afterD), ReadOutcome::Complete);
    EXPECT_LT(msSince(start), 500);
    EXPECT_GE(count, 4u);
    // Drops any leftover E and F so they do not start the next read.
    port.purgeInput();

    // A full buffer ends the read at once.
    pty.send("0123456789");
    // With capacity 4 and ten bytes waiting, the read completes with four bytes; the remaining six
    // are purged after.
    EXPECT_EQ(port.readFrame(buffer, 4, 1000, 500, count, error), ReadOutcome::Complete);
    EXPECT_EQ(count, 4u);
    port.purgeInput();
    EXPECT_EQ(port.bytesWaiting(), 0);
}

TEST(SerialPort, InterruptEndsAWaitingReadAndIsForgottenWhenCleared)
{
    Pty pty;
    SerialPort port;
    int error = 0;
    ASSERT_TRUE(port.open(pty.path, error));
    std::uint8_t buffer[8];
    std::size_t count = 0;

    // The thread may call interrupt before readFrame begins waiting, yet Interrupted is still
    // expected, so the request must stay set until clearInterrupt.
    std::thread canceller([&] { port.interrupt(); });
    const auto start = Clock::now();
    const auto outcome = port.readFrame(buffer, sizeof buffer, 5000, 50, count, error);
    canceller.join();
    EXPECT_EQ(outcome, ReadOutcome::Interrupted);
    EXPECT_LT(msSince(start), 1000);

    // The interrupt is set and cleared with no read between, so the next read runs its full 50 ms
    // and times out.
    port.interrupt();
    port.clearInterrupt();
    EXPECT_EQ(port.readFrame(buffer, sizeof buffer, 50, 10, count, error), ReadOutcome::TimedOut);
}

TEST(SerialPort, WritesReachTheOtherEndAndAHangUpIsAnError)
{
    Pty pty;
    SerialPort port;
    int error = 0;
    ASSERT_TRUE(port.open(pty.path, error));
    std::size_t written = 0;
    const std::uint8_t frame[] = {0x01, 0x03, 0x00, 0xA5};
    ASSERT_TRUE(port.writeAll(frame, sizeof frame, written, error));
    // Waits until the written bytes have left, so the single read on the master sees all four.
    port.drainOutput();
    std::uint8_t received[8] = {};
    EXPECT_EQ(::read(pty.master, received, sizeof received), 4);
    EXPECT_EQ(received[3], 0xA5);

    ::close(pty.slave);
    ::close(pty.master);
    // The destructor will call close again; -1 keeps it from closing descriptors opened since.
    pty.slave = pty.master = -1;
    // With both ends closed, writing fails with EIO. Reads and waits report HungUp with EIO rather
    // than running out their time.
    EXPECT_FALSE(port.writeAll(frame, sizeof frame, written, error));
    EXPECT_EQ(error, EIO);
    std::size_t count = 0;
    EXPECT_EQ(port.readFrame(received, sizeof received, 100, 10, count, error), ReadOutcome::HungUp);
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(port.waitForInput(1000, error), WaitOutcome::HungUp);
    EXPECT_EQ(error, EIO);
}
