// Times 2-register reads against setwright-sim on one pseudo-terminal, side by
// side: the program's master with the fast reception and with the written
// timing, and Debian's pymodbus client. Then the same with the simulator
// holding each answer back for its time on the wire (--emulate-baud) at 9600
// and 19200 bit/s, against the wire time of request and answer.
//
//   setwright-bench-sim [--count N] [--idle-seconds N]
#include "modbus/DeviceRegisters.h"
#include "modbus/Modthread.h"
#include "modbus/TimingTables.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace modbus;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr int kRequestBytes = 8;  // address, function, register, count, CRC
constexpr int kAnswerBytes = 9;   // address, function, byte count, 4 data bytes, CRC
constexpr int kBitsPerCharacter = 10;  // 8N1

// Process CPU time covers every thread of this process, so work the master does on its own threads
// is counted too.
double cpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the Qt event loop rather than sleeping, so anything the open port does through events
// during the idle measure is counted.
void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures {
    double median = 0;
    double p95 = 0;
    int reads = 0;
    int failures = 0;
    double busyCpu = -1;  // share of a core during the reads; < 0 when not measured
    double cpuPerRead = 0;  // microseconds of CPU per read
    double idleCpu = -1;  // share of a core idle with the port open
};

Figures summarize(std::vector<double> times, int failures)
{
    Figures f;
    f.failures = failures;
    // In timeMaster the times include failed reads, so reads counts every timed attempt there,
    // while pymodbus lines that are not numbers count only as failures.
    f.reads = static_cast<int>(times.size());
    if (times.empty()) return f;
    std::sort(times.begin(), times.end());
    f.median = times[times.size() / 2];
    // The p95 index is 0.95 × (n − 1) rounded down: 500 times give index 474.
    f.p95 = times[static_cast<std::size_t>(0.95 * static_cast<double>(times.size() - 1))];
    return f;
}

int speedIndexOf(int baud)
{
    for (int i = 0; i < kSpeedCount; ++i)
        if (kSpeeds[i] == baud) return i;
    // A baud rate missing from kSpeeds falls back to index 3.
    return 3;
}

Figures timeMaster(bool written, int rtuTimeout, int baud, int count, int idleSeconds)
{
    TModThread master;
    master.SetWrittenTiming(written);
    master.SetProtocol(ProtocolRtu);
    master.SetRtuTimeout(rtuTimeout);
    master.SetResponseTimeout(500);
    if (!master.OpenPort(1, speedIndexOf(baud), 0, 0, 0)) {
        std::fprintf(stderr, "the master cannot open the simulator's line\n");
        // Aggregate order sets median, p95 and reads to 0 and failures to count; the CPU fields
        // keep their defaults, so printRow shows no CPU part.
        return Figures{0, 0, 0, count};
    }
    std::uint8_t value[4];
    // Ten untimed reads, their results ignored, come before any measurement.
    for (int i = 0; i < 10; ++i) master.ReadRegisters(value, 1, 4, reg::SerialNumber);

    double idleShare = -1;
    // The idle share is taken with the port open and before the timed reads; 0.003 s of CPU over 3
    // s gives 0.001, printed as 0.100 %.
    if (idleSeconds > 0) {
        const double before = cpuSeconds();
        runEventLoopFor(idleSeconds * 1000);
        idleShare = (cpuSeconds() - before) / idleSeconds;
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    int failures = 0;
    const double cpuBefore = cpuSeconds();
    const auto wallStart = Clock::now();
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        if (master.ReadRegisters(value, 1, 4, reg::SerialNumber) != TransactionOk) ++failures;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    Figures f = summarize(times, failures);
    const double cpu = cpuSeconds() - cpuBefore;
    // busyCpu divides CPU time by the wall time of the whole series; cpuPerRead spreads it over
    // count, so 0.05 s over 500 reads is 100 us a read.
    f.busyCpu = cpu / wall;
    f.cpuPerRead = 1e6 * cpu / count;
    f.idleCpu = idleShare;
    master.ClosePort();
    return f;
}

Figures timePymodbus(const std::string& device, int baud, int count)
{
    QProcess python;
    python.start(kPython, {QStringLiteral(SETWRIGHT_SOURCE_DIR "/bench/pymodbus_reads.py"), QString::fromStdString(device),
                           QString::number(baud), QString::number(count), QString::number(reg::SerialNumber)});
    // Waits up to 600,000 ms, ten minutes; a time-out or a non-zero exit reports all count reads
    // as failed.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "pymodbus client failed: %s\n", python.readAllStandardError().constData());
        return Figures{0, 0, 0, count};
    }
    std::vector<double> times;
    int failures = 0;
    // Each non-empty output line is one read in milliseconds; lines that do not parse as a number
    // count as failures.
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (line.isEmpty()) continue;
        bool number = false;
        const double ms = line.toDouble(&number);
        if (number) times.push_back(ms);
        else ++failures;
    }
    return summarize(times, failures);
}

std::unique_ptr<simtest::SimProcess> startSimulator(const testsupport::TempDir& ports, int baud, bool emulateBaud)
{
    std::vector<std::string> args = {"--model", "S482-P", "--version", "030700", "--serial", "12345",
                                     "--model-code", "482", "--library", simtest::shippedLibrary(),
                                     "--speed", std::to_string(baud), "--link", ports.file("COM1")};
    if (emulateBaud) args.push_back("--emulate-baud");
    auto sim = std::make_unique<simtest::SimProcess>(args);
    // The simulator is returned even when it did not start, so each caller checks started()
    // itself.
    if (!sim->started()) std::fprintf(stderr, "setwright-sim did not start: %s\n", sim->errors().c_str());
    return sim;
}

void printRow(const char* name, const Figures& f)
{
    std::printf("  %-44s median %8.3f ms   p95 %8.3f ms   %d reads, %d failed", name, f.median, f.p95, f.reads,
                f.failures);
    // Only figures from timeMaster carry CPU values; pymodbus rows keep busyCpu at -1 and print
    // none.
    if (f.busyCpu >= 0) std::printf("   CPU %.2f %% of a core, %.0f us a read", 100 * f.busyCpu, f.cpuPerRead);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 500;
    int idleSeconds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Counts below 10 become 10 and idle seconds below 1 become 1; anything else prints the
        // usage and exits with status 2.
        if (arg == "--count" && i + 1 < argc) count = std::max(10, std::atoi(argv[++i]));
        else if (arg == "--idle-seconds" && i + 1 < argc) idleSeconds = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--count N] [--idle-seconds N]\n", argv[0]);
            return 2;
        }
    }
    testsupport::TempDir ports;
    ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1);
    // The pymodbus client opens this file directly, while the master opens port number 1 under
    // SETWRIGHT_PORTS_DIR.
    const std::string device = ports.file("COM1");

    {
        // The block scope ends this simulator before the emulated runs start their own on the same
        // COM1 link.
        auto sim = startSimulator(ports, 9600, false);
        if (!sim->started()) return 1;
        std::printf("pseudo-terminal, setwright-sim at 9600 bit/s 8N1 RTU, 2-register reads of register %d, %d each\n",
                    reg::SerialNumber, count);
        // Only this first series measures idle CPU; the others pass 0 and keep idleCpu at -1.
        const Figures fast = timeMaster(false, 0, 9600, count, idleSeconds);
        const Figures written = timeMaster(true, 0, 9600, count, 0);
        // The written timing with a 20 ms RTU time-out runs half as many reads, never fewer than
        // 10.
        const Figures written20 = timeMaster(true, 20, 9600, std::max(10, count / 2), 0);
        const Figures fast20 = timeMaster(false, 20, 9600, count, 0);
        const Figures pymodbus = timePymodbus(device, 9600, count);
        printRow("master, fast reception", fast);
        printRow("master, fast reception, RTU time-out 20 ms", fast20);
        printRow("master, written timing", written);
        printRow("master, written timing, RTU time-out 20 ms", written20);
        printRow("pymodbus client (Debian)", pymodbus);
        std::printf("  fast median / pymodbus median: %.2f (goal at most 1.3)\n",
                    pymodbus.median > 0 ? fast.median / pymodbus.median : 0.0);
        std::printf("  CPU of the master idle with the port open: %.3f %% of a core\n", 100 * fast.idleCpu);
    }

    for (const int baud : {9600, 19200}) {
        auto sim = startSimulator(ports, baud, true);
        if (!sim->started()) return 1;
        // A fifth of count, at least 10: 500 gives 100 reads per client.
        const int reads = std::max(10, count / 5);
        // Seventeen characters of ten bits: 170 bits take 17.71 ms at 9600 bit/s and 8.85 ms at
        // 19200.
        const double wireMs = 1000.0 * (kRequestBytes + kAnswerBytes) * kBitsPerCharacter / baud;
        std::printf("\nemulated line, setwright-sim --emulate-baud at %d bit/s, %d reads each\n", baud, reads);
        std::printf("  wire time of request and answer (%d + %d bytes): %.2f ms; simulator's response delay 0 ms\n",
                    kRequestBytes, kAnswerBytes, wireMs);
        const Figures fast = timeMaster(false, 0, baud, reads, 0);
        const Figures written = timeMaster(true, 0, baud, reads, 0);
        const Figures pymodbus = timePymodbus(device, baud, reads);
        printRow("master, fast reception", fast);
        printRow("master, written timing", written);
        printRow("pymodbus client (Debian)", pymodbus);
        // Each ratio divides a median by the wire time, so 1.0 means the read took no longer than
        // its bytes on the line.
        std::printf("  fast median / wire time: %.2f (goal at most 1.1); written: %.2f; pymodbus: %.2f\n",
                    fast.median / wireMs, written.median / wireMs, pymodbus.median / wireMs);
    }
    return 0;
}
