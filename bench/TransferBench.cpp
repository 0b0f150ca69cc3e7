// Times a full configuration read and a full configuration write of the
// largest shipped model against the simulator emulating the line speed, and
// compares each with its floor: the wire time of every request and answer the
// simulator saw plus the simulator's own delay (--response-delay; it answers as
// soon as a request is complete by its length). On a pseudo-terminal only the
// answer's wire time is really spent (the simulator holds each answer back by
// it; a request arrives at once), so that smaller floor is shown as well.
// Also reports the CPU this process used during the read.
//
//   setwright-bench-transfer [--speeds 9600,19200] [--response-delay MS]
#include "controller/Datacontrollerclass.h"
#include "modbus/HeadlessModbus.h"
#include "modbus/Modthread.h"
#include "modbus/TimingTables.h"
#include "platform/ProgramDirectory.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int speedIndex(int bitsPerSecond)
{
    for (int i = 0; i < modbus::kSpeedCount; ++i)
        if (modbus::kSpeeds[i] == bitsPerSecond) return i;
    return -1;
}

// What the simulator's traffic trace says about the transactions it answered.
struct Floor {
    int transactions = 0;
    long bytes = 0;
    double wireMs = 0;
    double answerWireMs = 0;
    double simulatorMs = 0;
    double total() const { return wireMs + simulatorMs; }
};

// Counts the hex bytes of one "rx ..." or "tx ..." part of a trace line.
int frameBytes(const std::string& part)
{
    std::istringstream words(part);
    int count = 0;
    for (std::string word; words >> word;)
        if (word.size() == 2 && std::isxdigit(static_cast<unsigned char>(word[0])) &&
            std::isxdigit(static_cast<unsigned char>(word[1])))
            ++count;
    return count;
}

Floor floorOf(const std::string& trace, int bitsPerSecond, int responseDelayMs)
{
    // 8N1: ten bits a character.
    const double charMs = 10.0 * 1000.0 / bitsPerSecond;
    Floor floor;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto rx = line.find("sim: rx ");
        const auto tx = line.find(" | tx ");
        if (rx == std::string::npos || tx == std::string::npos) continue;
        const auto rxEnd = line.find(" | ", rx);
        const int answerBytes = frameBytes(line.substr(tx + 6));
        const int bytes = frameBytes(line.substr(rx + 8, rxEnd - rx - 8)) + answerBytes;
        ++floor.transactions;
        floor.bytes += bytes;
        floor.wireMs += bytes * charMs;
        // The simulator rounds each answer's hold-back up to whole milliseconds.
        floor.answerWireMs += std::ceil(answerBytes * charMs);
        floor.simulatorMs += responseDelayMs;
    }
    return floor;
}

struct Run {
    double ms = 0;
    double cpuPercent = 0;
    Floor floor;
    std::string message;
};

void print(const char* what, const Run& run)
{
    const double ptyFloor = run.floor.answerWireMs + run.floor.simulatorMs;
    std::printf("  %-5s %6.0f ms  %3d transactions, %5ld bytes: wire %5.0f ms + simulator %4.0f ms = floor %5.0f ms"
                " -> %.2f x floor; answers alone %5.0f ms -> %.2f x; %.1f ms a transaction%s%s\n",
                what, run.ms, run.floor.transactions, run.floor.bytes, run.floor.wireMs, run.floor.simulatorMs,
                run.floor.total(), run.ms / run.floor.total(), ptyFloor, run.ms / ptyFloor,
                run.ms / std::max(1, run.floor.transactions), run.message.empty() ? "" : "  message: ",
                run.message.c_str());
}

bool benchSpeed(int bitsPerSecond, bool writtenTiming, int responseDelayMs)
{
    testsupport::TempDir ports;
    ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1);
    simtest::SimProcess sim({"--library", simtest::shippedLibrary(), "--model", "S482-P", "--version", "030700",
                             "--type", "S482-P-EG-TA-ZL", "--link", ports.file("COM9"), "--speed",
                             std::to_string(bitsPerSecond), "--emulate-baud", "--response-delay",
                             std::to_string(responseDelayMs), "--verbose"});
    if (!sim.started()) {
        std::fprintf(stderr, "the simulator did not start: %s\n", sim.errors().c_str());
        return false;
    }
    modbus::HeadlessModbus link;
    link.SelectSpeed(speedIndex(bitsPerSecond));
    link.SelectProtocol(modbus::ProtocolRtu);
    link.SetSlaveAddress(1);
    link.SetNumberOfTries(1);
    link.SelectPort(9);
    link.ModThread()->SetWrittenTiming(writtenTiming);
    DataController controller(&link);
    std::string message;
    if (!controller.IdentifyDevice(message) ||
        !controller.LoadModelDefinition(controller.device.model, controller.device.typeDesignation, "030700", message)) {
        std::fprintf(stderr, "set-up failed: %s\n", message.c_str());
        return false;
    }

    const auto timed = [&](bool read) {
        Run run;
        const std::size_t traceStart = sim.errors().size();
        const double cpuStart = cpuSeconds();
        const auto start = Clock::now();
        const bool ok = read ? controller.ReadConfiguration(run.message, {}, false)
                             : controller.WriteConfiguration(run.message, {}, false);
        run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        run.cpuPercent = 100.0 * (cpuSeconds() - cpuStart) * 1000.0 / run.ms;
        if (!ok) run.message = "refused: " + run.message;
        run.floor = floorOf(sim.errors().substr(traceStart), bitsPerSecond, responseDelayMs);
        return run;
    };
    const Run read = timed(true);
    const Run write = timed(false);
    std::printf("%d bit/s, %s timing, %zu parameters in %d menus:\n", bitsPerSecond,
                writtenTiming ? "written (old)" : "fast", controller.parameters.size(), controller.device.menuCount());
    print("read", read);
    print("write", write);
    std::printf("  CPU during the read: %.2f %% of a core\n", read.cpuPercent);
    controller.ClearParameters();
    ::unsetenv("SETWRIGHT_PORTS_DIR");
    return read.message.empty() && write.message.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The shipped library under a program folder of its own, where error logs may land too.
    testsupport::TempDir programFolder;
    if (::symlink(simtest::shippedLibrary().c_str(), programFolder.file("lib").c_str()) != 0) {
        std::fprintf(stderr, "cannot link the library into %s\n", programFolder.path().c_str());
        return 1;
    }
    platform::setProgramDirectory(programFolder.path());
    std::vector<int> speeds = {9600, 19200};
    int responseDelayMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--speeds" && i + 1 < argc) {
            speeds.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) speeds.push_back(std::atoi(item.c_str()));
        } else if (arg == "--response-delay" && i + 1 < argc) {
            responseDelayMs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--speeds 9600,19200] [--response-delay MS]\n", argv[0]);
            return 2;
        }
    }
    bool allGood = true;
    for (const int speed : speeds) {
        if (speedIndex(speed) < 0) {
            std::fprintf(stderr, "no speed index for %d bit/s\n", speed);
            return 2;
        }
        for (const bool written : {false, true}) allGood = benchSpeed(speed, written, responseDelayMs) && allGood;
    }
    return allGood ? 0 : 1;
}
