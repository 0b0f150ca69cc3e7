// Timed driver for the master over network ports: the same simulated
// instrument read through its pseudo-terminal, through ser2net in front of
// that terminal (raw and RFC 2217), and through the simulator's own TCP port,
// all on the loopback address. Prints each transaction's median and 95th
// percentile and what the network adds to the terminal's median.
//
//   setwright-bench-network [--count N]
#include "modbus/DeviceRegisters.h"
#include "modbus/Modthread.h"
#include "platform/NetworkPorts.h"
#include "support/Ser2netPeer.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace modbus;
using Clock = std::chrono::steady_clock;

namespace {

// Times in milliseconds of the successful reads only, and how many reads failed.
struct Figures {
    double median = 0;
    double p95 = 0;
    int failures = 0;
};

Figures timeReads(int portNumber, int count)
{
    TModThread master;
    master.SetProtocol(ProtocolRtu);
    master.SetResponseTimeout(500);
    // With one try, each failed read is counted as a failure instead of being repeated.
    master.SetNumberOfTries(1);
    Figures f;
    // ser2net lets the last master's session go a moment after it closed.
    for (int attempt = 0; attempt < 40 && !master.OpenPort(portNumber, 3, 0, 0, 0); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Up to 40 attempts 50 ms apart allow about 2 seconds; if none opens, all count reads are
    // reported as failed and the medians stay 0.
    if (!master.IsPortOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", platform::portDisplayName(portNumber).c_str(),
                     master.LastOpenErrorText().c_str());
        f.failures = count;
        return f;
    }
    std::vector<double> times;
    std::uint8_t value[4];
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const int result = master.ReadRegisters(value, 1, 4, reg::SerialNumber);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Only successful reads enter the times, so the medians describe answered requests alone.
        if (result == TransactionOk) times.push_back(ms);
        else ++f.failures;
    }
    master.ClosePort();
    if (times.empty()) return f;
    std::sort(times.begin(), times.end());
    // For 500 reads the median is index 250 and p95 index 475, capped at the last entry for small
    // counts.
    f.median = times[times.size() / 2];
    f.p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    return f;
}

void printRow(const char* name, const Figures& f, const Figures& pty)
{
    std::printf("  %-40s median %7.3f ms   p95 %7.3f ms   %+7.3f ms against the terminal   %d failed\n", name,
                f.median, f.p95, f.median - pty.median, f.failures);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int count = 500;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--count" && i + 1 < argc) {
            // Counts below 10 become 10; any other argument prints the usage and exits with status
            // 2.
            count = std::max(10, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--count N]\n", argv[0]);
            return 2;
        }
    }
    testsupport::TempDir ports;
    ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1);
    // The simulator links its terminal to the COM1 file in the folder named by
    // SETWRIGHT_PORTS_DIR, set just above; the pseudo-terminal reads open port number 1.
    simtest::SimProcess sim({"--library", simtest::shippedLibrary(), "--link", ports.file("COM1")});
    // --tcp 0 leaves the listening port to the simulator, read back later with port().
    simtest::SimProcess tcpSim({"--library", simtest::shippedLibrary(), "--tcp", "0"});
    if (!sim.started() || !tcpSim.started()) {
        std::fprintf(stderr, "setwright-sim did not start: %s%s\n", sim.errors().c_str(), tcpSim.errors().c_str());
        return 1;
    }
    std::printf("setwright-sim, 9600 bit/s 8N1 RTU (not emulated), 2-register reads of register %d, %d each\n",
                reg::SerialNumber, count);
    // Flushing puts the header out before the first, slow series of reads.
    std::fflush(stdout);
    const Figures pty = timeReads(1, count);
    // Passing the terminal figures as their own reference prints +0.000 in the comparison column.
    printRow("pseudo-terminal", pty, pty);
    for (const bool charDelay : {true, false}) {
        // Each pass starts its own ser2net in front of the same terminal, once with character
        // delay and once without, and the server object goes out of scope when the pass ends.
        testsupport::Ser2netPeer server(ports.file("COM1"), "9600n81", charDelay);
        if (!server.started()) {
            std::fprintf(stderr, "ser2net did not start (is it installed?)\n");
            return 1;
        }
        const Figures raw = timeReads(platform::networkPortNumber(server.rawAddress()), count);
        // Raw and RFC 2217 share one server and terminal, so this second open may need the retries
        // in timeReads.
        const Figures telnet = timeReads(platform::networkPortNumber(server.telnetAddress()), count);
        printRow(charDelay ? "ser2net raw TCP" : "ser2net raw TCP, chardelay off", raw, pty);
        printRow(charDelay ? "ser2net RFC 2217" : "ser2net RFC 2217, chardelay off", telnet, pty);
    }
    printRow("setwright-sim --tcp (no terminal at all)", timeReads(platform::networkPortNumber(tcpSim.port()), count),
             pty);
    return 0;
}
