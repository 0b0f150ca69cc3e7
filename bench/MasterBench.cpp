// Timed driver for the Modbus master against a device that answers at once
// over a pseudo-terminal. Prints the time per read transaction and the
// process's CPU use while idle with an open port, during the reads, and idle
// again once the far end has hung up.
//
//   setwright-bench-master [--idle-seconds N] [--count N] [--speed INDEX] [--ascii] [--written]
#include "modbus/Modthread.h"
#include "modbus/TimingTables.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace modbus;
using testsupport::Frame;
using Clock = std::chrono::steady_clock;

namespace {

// Process CPU time over all threads, so the master's own threads count too.
double cpuSeconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Answers any request as a function 3 reply. Byte 5, the low byte of a standard read request's
// quantity, is taken as the register count. The data bytes run 0, 1, 2 and so on, so 4 registers
// get 8 bytes. Requests shorter than 6 bytes go unanswered.
std::optional<Frame> answerAtOnce(const Frame& request, bool ascii)
{
    Frame binary = ascii ? testsupport::decodeAscii(request) : request;
    if (binary.size() < 6) return std::nullopt;
    const int count = binary[5];
    Frame answer = {binary[0], 0x03, static_cast<std::uint8_t>(2 * count)};
    for (int i = 0; i < 2 * count; ++i) answer.push_back(static_cast<std::uint8_t>(i));
    return ascii ? testsupport::asciiFrame(answer) : testsupport::withCrc(answer);
}

// Keeps processing events while it waits, unlike a sleep, so the master's timers and notifiers
// keep running.
void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int idleSeconds = 10;
    int count = 1000;
    // --speed takes an index into kSpeeds, not a bit rate.
    int speedIndex = 3;
    bool ascii = false;
    bool written = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--idle-seconds" && i + 1 < argc) idleSeconds = std::atoi(argv[++i]);
        else if (arg == "--count" && i + 1 < argc) count = std::atoi(argv[++i]);
        else if (arg == "--speed" && i + 1 < argc) speedIndex = std::atoi(argv[++i]);
        else if (arg == "--ascii") ascii = true;
        else if (arg == "--written") written = true;
        else {
            std::fprintf(stderr, "usage: %s [--idle-seconds N] [--count N] [--speed INDEX] [--ascii] [--written]\n", argv[0]);
            return 2;
        }
    }

    testsupport::PtyPeer peer(1, ascii);
    // The peer on the far side of the pseudo-terminal answers each request at once through
    // answerAtOnce.
    peer.setResponder([ascii](const Frame& request, int) { return answerAtOnce(request, ascii); });
    TModThread master;
    master.SetWrittenTiming(written);
    master.SetProtocol(ascii ? ProtocolAscii : ProtocolRtu);
    // A failed open exits with status 1 before any measurement.
    if (!master.OpenPort(1, speedIndex, 0, 0, 0)) {
        std::fprintf(stderr, "cannot open the pseudo-terminal\n");
        return 1;
    }
    std::printf("line: %d bit/s 8N1 %s, T1 %d ms, inter-character time-out %d ms, %s reception\n", kSpeeds[speedIndex],
                ascii ? "ASCII" : "RTU", master.CharTime(), master.IntervalTimeout(), written ? "written" : "fast");

    // Let start-up work (first events, page faults of new threads) settle first.
    runEventLoopFor(500);
    // Idle CPU is measured with the port open and no transactions, over idleSeconds of event
    // processing.
    const double idleStart = cpuSeconds();
    runEventLoopFor(idleSeconds * 1000);
    const double idleCpu = cpuSeconds() - idleStart;
    std::printf("idle with open port: %.3f s CPU in %d s = %.3f %% of a core\n", idleCpu, idleSeconds,
                100.0 * idleCpu / idleSeconds);

    std::vector<double> times;
    times.reserve(count);
    int failures = 0;
    const double busyStart = cpuSeconds();
    const auto wallStart = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::uint8_t value[4];
        const auto start = Clock::now();
        // Each read is timed on its own; failed reads are counted and timed as well.
        if (master.ReadRegisters(value, 1, 4, 165) != TransactionOk) ++failures;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const double busyCpu = cpuSeconds() - busyStart;
    std::sort(times.begin(), times.end());
    // Picks by rank from the sorted times: with 1000 reads, q = 0.95 picks index 949.
    const auto at = [&](double q) { return times[static_cast<std::size_t>(q * (times.size() - 1))]; };
    std::printf("%d reads: median %.2f ms, p95 %.2f ms, max %.2f ms, failures %d\n", count, at(0.5), at(0.95),
                times.back(), failures);
    // CPU time over the wall time of the reading loop; above 100 % means more than one core was
    // busy.
    std::printf("CPU during the reads: %.3f s in %.1f s = %.2f %% of a core\n", busyCpu, wall, 100.0 * busyCpu / wall);
    if (written) {
        // Adds T1, 10 ms, the inter-character time-out and 2 ms, e.g. 2 + 10 + 2 + 2 = 16 ms, and
        // compares the total with the median.
        const int bound = master.CharTime() + 10 + master.IntervalTimeout() + 2;
        std::printf("bound per transaction (T1 + 10 + inter-character + 2): %d ms -> %s\n", bound,
                    at(0.5) <= bound ? "met" : "NOT met");
    }

    // The adapter is pulled out: the master must leave the dead line alone.
    peer.hangUp();
    // Gives the master half a second to see the hang-up before the second idle measurement.
    runEventLoopFor(500);
    const double hungUpStart = cpuSeconds();
    runEventLoopFor(idleSeconds * 1000);
    const double hungUpCpu = cpuSeconds() - hungUpStart;
    std::printf("idle after the far end hung up: %.3f s CPU in %d s = %.3f %% of a core\n", hungUpCpu, idleSeconds,
                100.0 * hungUpCpu / idleSeconds);
    // Only read failures decide the exit status; the timing bound and the CPU figures are printed
    // for reading.
    return failures == 0 ? 0 : 1;
}
