// Times a full configuration read and a full configuration write of the
// largest shipped model against the simulator emulating the line speed, and
// compares each with its floor, the real wire's: the wire time of every
// request and answer the simulator saw, the 3.5-character gap before each of
// them, and the instrument's own delay (--response-delay). The simulator spends
// all of it: a request counts as heard only its wire time after its first
// byte, and the answer leaves after the gap, the delay and its own wire time.
// With --combine it times the one-parameter-at-a-time transfers against the
// combined ones, for each instrument delay of --delays (0, 10 and 20 ms), and
// tells how much of the combined floor the linearization points take alone.
// Also reports the CPU this process used during the read, the cost of the
// communication monitor's record source on the read (plain and monitored reads
// taken in turns, the median of each), and a flood of records fed at full rate
// from another thread into an open monitor window: how late its event loop
// answers meanwhile and how much memory the rows take.
//
//   setwright-bench-transfer [--speeds 9600,19200] [--response-delay MS] [--flood N]
//   setwright-bench-transfer --combine [--speeds 9600,19200] [--delays 0,10,20]
//
// With --changed-only: five settings of different kinds changed (a number, a
// choice, a K-factor, a linearization point, a communication setting) at 9600
// bit/s with a 10 ms instrument, written whole as today, then only what
// changed as the window writes it (the changed values read first, its
// progress window shown) and as
// `write --changed-only` does (every value the write sends read first), each
// one parameter at a time and combined, with the registers each wrote.
//
// --trace lists the window's transactions, each with when it began, how long
// it took and what it was for.
//
//   setwright-bench-transfer --changed-only [--trace] [--speeds 9600] [--response-delay 10]
#include "controller/ChangedOnlyWrite.h"
#include "controller/Datacontrollerclass.h"
#include "dialogs/Rwprogressform.h"
#include "modbus/DeviceRegisters.h"
#include "modbus/HeadlessModbus.h"
#include "modbus/Modthread.h"
#include "modbus/TimingTables.h"
#include "modbus/TrafficQueue.h"
#include "monitor/CommunicationMonitor.h"
#include "monitor/TrafficLog.h"
#include "platform/ProgramDirectory.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <fstream>
#include <string>
#include <thread>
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
    double gapMs = 0;
    double answerWireMs = 0;
    double simulatorMs = 0;
    // The linearization points: each selects its point at register 13 and then
    // moves its pair, two transactions a point that no plan may merge.
    int pointTransactions = 0;
    double pointMs = 0;
    double total() const { return wireMs + gapMs + simulatorMs; }
};

// The request's first register, from the hex bytes of an RTU request.
int requestRegister(const std::string& part)
{
    std::istringstream words(part);
    std::vector<int> bytes;
    for (std::string word; bytes.size() < 4 && words >> word;) bytes.push_back(std::stoi(word, nullptr, 16));
    return bytes.size() == 4 ? bytes[2] << 8 | bytes[3] : -1;
}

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
    bool pointSelected = false;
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
        // The silence before the request and before the answer: 3.5 characters, 1.75 ms above 19200 bit/s.
        floor.gapMs += 2 * (bitsPerSecond > 19200 ? 1.75 : 3.5 * charMs);
        // The simulator rounds each answer's hold-back up to whole milliseconds.
        floor.answerWireMs += std::ceil(answerBytes * charMs);
        floor.simulatorMs += responseDelayMs;
        const bool selectsPoint = requestRegister(line.substr(rx + 8)) == 13;
        if (selectsPoint || pointSelected) {
            ++floor.pointTransactions;
            floor.pointMs += bytes * charMs + 2 * (bitsPerSecond > 19200 ? 1.75 : 3.5 * charMs) + responseDelayMs;
        }
        pointSelected = selectsPoint;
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
    std::printf("  %-5s %6.0f ms  %3d transactions, %5ld bytes: wire %5.0f ms + gaps %4.0f ms + instrument %4.0f ms"
                " = floor %5.0f ms -> %.2f x floor; answers alone %5.0f ms -> %.2f x; %.1f ms a transaction%s%s\n",
                what, run.ms, run.floor.transactions, run.floor.bytes, run.floor.wireMs, run.floor.gapMs,
                run.floor.simulatorMs, run.floor.total(), run.ms / run.floor.total(), ptyFloor, run.ms / ptyFloor,
                run.ms / std::max(1, run.floor.transactions), run.message.empty() ? "" : "  message: ",
                run.message.c_str());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Reads taken in turns without and with the monitor's record source, so a
// drift of the machine's load falls on both alike.
bool benchMonitorCost(DataController& controller, modbus::TModThread& master)
{
    monitor::TrafficLog log;
    std::vector<double> plain, monitored;
    for (int round = 0; round < 5; ++round) {
        for (const bool attached : {false, true}) {
            master.SetTrafficQueue(attached ? log.queue() : nullptr);
            std::string message;
            const auto start = Clock::now();
            const bool read = controller.ReadConfiguration(message, {}, false) && message.empty();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!read) {
                // A failed read's time compares nothing.
                master.SetTrafficQueue(nullptr);
                std::printf("  read with the monitor's record source failed: %s\n", message.c_str());
                return false;
            }
            (attached ? monitored : plain).push_back(ms);
        }
    }
    master.SetTrafficQueue(nullptr);
    log.flush();
    const double without = median(plain);
    const double with = median(monitored);
    std::printf("  read with the monitor's record source: %6.0f ms against %6.0f ms without (%+.1f %%), "
                "median of 5 each; %llu transactions recorded\n",
                with, without, 100.0 * (with - without) / without,
                static_cast<unsigned long long>(log.summary().transactions()));
    return true;
}

// The largest shipped model on an emulated line of the speed, with the
// instrument's delay, identified and set up in a controller.
class TransferBench {
public:
    TransferBench(int bitsPerSecond, int responseDelayMs)
        : bitsPerSecond_(bitsPerSecond),
          responseDelayMs_(responseDelayMs),
          sim_({"--library", simtest::shippedLibrary(), "--model", "S482-P", "--version", "030700", "--type",
                "S482-P-EG-TA-ZL", "--link", ports_.file("COM9"), "--speed", std::to_string(bitsPerSecond),
                "--emulate-baud", "--response-delay", std::to_string(responseDelayMs), "--verbose"})
    {
    }
    ~TransferBench()
    {
        controller.ClearParameters();
        ::unsetenv("SETWRIGHT_PORTS_DIR");
    }

    bool setUp(bool writtenTiming)
    {
        if (!sim_.started()) {
            std::fprintf(stderr, "the simulator did not start: %s\n", sim_.errors().c_str());
            return false;
        }
        ::setenv("SETWRIGHT_PORTS_DIR", ports_.path().c_str(), 1);
        link.SelectSpeed(speedIndex(bitsPerSecond_));
        link.SelectProtocol(modbus::ProtocolRtu);
        link.SetSlaveAddress(1);
        link.SetNumberOfTries(1);
        link.SelectPort(9);
        link.ModThread()->SetWrittenTiming(writtenTiming);
        std::string message;
        if (!controller.IdentifyDevice(message) ||
            !controller.LoadModelDefinition(controller.device.model, controller.device.typeDesignation, "030700",
                                            message)) {
            std::fprintf(stderr, "set-up failed: %s\n", message.c_str());
            return false;
        }
        return true;
    }

    Run timed(bool read)
    {
        Run run;
        const std::size_t traceStart = sim_.errors().size();
        const double cpuStart = cpuSeconds();
        const auto start = Clock::now();
        const bool ok = read ? controller.ReadConfiguration(run.message, {}, false)
                             : controller.WriteConfiguration(run.message, {}, false);
        run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        run.cpuPercent = 100.0 * (cpuSeconds() - cpuStart) * 1000.0 / run.ms;
        if (!ok) run.message = "refused: " + run.message;
        run.floor = floorOf(sim_.errors().substr(traceStart), bitsPerSecond_, responseDelayMs_);
        return run;
    }

private:
    int bitsPerSecond_;
    int responseDelayMs_;
    testsupport::TempDir ports_;
    simtest::SimProcess sim_;

public:
    modbus::HeadlessModbus link;
    DataController controller{&link};
};

bool benchSpeed(int bitsPerSecond, bool writtenTiming, int responseDelayMs)
{
    TransferBench bench(bitsPerSecond, responseDelayMs);
    if (!bench.setUp(writtenTiming)) return false;
    DataController& controller = bench.controller;
    const Run read = bench.timed(true);
    const Run write = bench.timed(false);
    std::printf("%d bit/s, %s timing, %zu parameters in %d menus:\n", bitsPerSecond,
                writtenTiming ? "written (old)" : "fast", controller.parameters.size(), controller.device.menuCount());
    print("read", read);
    print("write", write);
    std::printf("  CPU during the read: %.2f %% of a core\n", read.cpuPercent);
    const bool monitored = writtenTiming || benchMonitorCost(controller, *bench.link.ModThread());
    return read.message.empty() && write.message.empty() && monitored;
}

// One parameter per request against neighbouring registers combined, read and write.
bool benchCombined(int bitsPerSecond, int responseDelayMs)
{
    TransferBench bench(bitsPerSecond, responseDelayMs);
    if (!bench.setUp(false)) return false;
    modbus::TModThread& master = *bench.link.ModThread();
    std::printf("%d bit/s, instrument delay %d ms, %zu parameters:\n", bitsPerSecond, responseDelayMs,
                bench.controller.parameters.size());
    bool good = true;
    for (const bool read : {true, false}) {
        master.SetCombineRegisters(false);
        const Run single = bench.timed(read);
        master.SetCombineRegisters(true);
        const Run combined = bench.timed(read);
        const char* what = read ? "read" : "write";
        std::printf("  %-5s per parameter %6.0f ms (%3d transactions, floor %5.0f ms, %.2f x)   combined %5.0f ms "
                    "(%3d transactions, floor %5.0f ms, %.2f x)   %.1f x faster   CPU %.1f %% / %.1f %% of a core\n",
                    what, single.ms, single.floor.transactions, single.floor.total(), single.ms / single.floor.total(),
                    combined.ms, combined.floor.transactions, combined.floor.total(),
                    combined.ms / combined.floor.total(), single.ms / combined.ms, single.cpuPercent,
                    combined.cpuPercent);
        std::printf("        %d of the combined transactions are linearization points, kept one by one; their floor "
                    "alone is %.0f ms\n",
                    combined.floor.pointTransactions, combined.floor.pointMs);
        for (const Run* run : {&single, &combined})
            if (!run->message.empty()) std::printf("  message: %s\n", run->message.c_str());
        good = good && single.message.empty() && combined.message.empty();
    }
    return good;
}

// The five settings of different kinds, each given a value of round `round` the device does not hold.
void changeFive(DataController& controller, int round)
{
    const std::pair<const char*, std::int64_t> changes[] = {
        {"ALARMHIGH", 500000 + round},      // a number
        // A choice: never the value the pass's read left (2 first, then round 3's), so the window counts it changed.
        {"FLOWRATEFILTER", std::array<int, 7>{0, 0, 1, 0, 1, 3, 1}[static_cast<std::size_t>(round % 7)]},
        {"KFACTFLOWMTR", 2000 + round},     // a K-factor
        {"FREQ1", 100 + round},             // a linearization point
        {"COMDELAY", 5 + round},            // a communication setting
    };
    for (const auto& [name, value] : changes)
        if (Parameter* parameter = controller.FindParameter(name)) parameter->setValue(value);
}

struct WriteFigures {
    double ms = 0;
    std::int64_t startedMs = 0;
    std::vector<modbus::TrafficRecord> traffic;
    int requests = 0;
    int registers = 0;   // of parameters: what the instrument keeps in its memory
    int selections = 0;  // linearization points selected to read or write them
    std::string message;
};

// One write (and the read before it) with the requests and registers it wrote.
WriteFigures timedWrite(modbus::TModThread& master, const std::function<bool(std::string&)>& write)
{
    auto queue = std::make_shared<modbus::TrafficQueue>();
    master.SetTrafficQueue(queue);
    WriteFigures figures;
    figures.startedMs = modbus::TrafficNowMs();
    const auto start = Clock::now();
    if (!write(figures.message) && figures.message.empty()) figures.message = "refused";
    figures.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    master.SetTrafficQueue(nullptr);
    figures.traffic = queue->takeAll();
    for (const modbus::TrafficRecord& record : figures.traffic) {
        if (record.kind != modbus::TrafficKind::Transaction || !record.write) continue;
        if (record.firstRegister == modbus::reg::LinearizationPoint && record.registerCount == 1) {
            ++figures.selections;
            continue;
        }
        ++figures.requests;
        figures.registers += record.registerCount;
    }
    return figures;
}

// Why the window's changed-only write made a transaction, from what the record says it was for.
std::string reasonOf(const std::vector<modbus::TrafficRecord>& traffic, std::size_t i)
{
    const modbus::TrafficRecord& record = traffic[i];
    if (record.meaning == "identification") return "identity check";
    if (record.write && record.firstRegister == modbus::reg::LinearizationPoint && record.registerCount == 1) {
        const bool readNext = i + 1 < traffic.size() && !traffic[i + 1].write;
        return readNext ? "point selection for the read before" : "point selection for the write";
    }
    if (record.write) return "write";
    const bool clock = record.meaning.rfind("LOG", 0) == 0;
    return clock ? "read before (the clock, to be set by this write)" : "read before";
}

// Each transaction of one write: when it began, how long it took, what it
// moved and why, with its floor on the real wire (its bytes, the two
// 3.5-character gaps and the instrument's delay).
void printTraffic(const WriteFigures& run, int bitsPerSecond, int responseDelayMs)
{
    const double charMs = 10.0 * 1000.0 / bitsPerSecond;
    const double gapMs = bitsPerSecond > 19200 ? 1.75 : 3.5 * charMs;
    double onLine = 0;
    double floor = 0;
    for (std::size_t i = 0; i < run.traffic.size(); ++i) {
        const modbus::TrafficRecord& record = run.traffic[i];
        if (record.kind != modbus::TrafficKind::Transaction) continue;
        const std::size_t bytes = record.request.size() + record.answer.size();
        const double own = static_cast<double>(bytes) * charMs + 2 * gapMs + responseDelayMs;
        onLine += record.durationMs;
        floor += own;
        std::printf("      %5lld ms  %5.1f ms (floor %4.1f)  fc %02X  reg %5d x %2d  %3zu bytes  %-50s %s\n",
                    static_cast<long long>(record.startedMs - run.startedMs), record.durationMs, own,
                    record.functionCode, record.firstRegister, record.registerCount, bytes,
                    reasonOf(run.traffic, i).c_str(), record.meaning.c_str());
    }
    std::printf("      %.0f ms in transactions, %.0f ms between them; floor of these transactions %.0f ms\n", onLine,
                run.ms - onLine, floor);
}

bool benchChangedOnly(int bitsPerSecond, int responseDelayMs, bool traced)
{
    TransferBench bench(bitsPerSecond, responseDelayMs);
    if (!bench.setUp(false)) return false;
    DataController& controller = bench.controller;
    modbus::TModThread& master = *bench.link.ModThread();
    std::printf("%d bit/s, instrument delay %d ms, five settings changed (ALARMHIGH, FLOWRATEFILTER, KFACTFLOWMTR, "
                "FREQ1, COMDELAY):\n",
                bitsPerSecond, responseDelayMs);
    bool good = true;
    int round = 0;
    for (const bool combine : {false, true}) {
        master.SetCombineRegisters(combine);
        // The baseline every case starts from: the device's values as a read gives them.
        std::string message;
        if (!controller.ReadConfiguration(message, {}, false) || !message.empty()) {
            std::fprintf(stderr, "the first read failed: %s\n", message.c_str());
            return false;
        }
        const Run read = bench.timed(true);
        changeFive(controller, ++round);
        const WriteFigures full = timedWrite(master, [&](std::string& m) {
            return controller.WriteConfiguration(m, {}, false);
        });
        changeFive(controller, ++round);
        // With the progress window the window shows for its read before and its write.
        ProgressViewFactory previous = installTRWProgressFactory(nullptr);
        const WriteFigures window = timedWrite(master, [&](std::string& m) {
            const std::vector<Parameter*> scope = changedonly::changedSentByWrite(controller);
            const changedonly::DeviceRead before = changedonly::readDevice(controller, scope, true);
            const changedonly::WritePlan plan = changedonly::planOf(controller, scope, before.values);
            return changedonly::writePlan(controller, plan, m, true);
        });
        controller.DropProgressDialog();
        installProgressViewFactory(std::move(previous));
        changeFive(controller, ++round);
        const WriteFigures cli = timedWrite(master, [&](std::string& m) {
            const std::vector<Parameter*> scope = changedonly::sentByWrite(controller);
            const changedonly::DeviceRead before = changedonly::readDevice(controller, scope, false);
            const changedonly::WritePlan plan = changedonly::planOf(controller, scope, before.values);
            return changedonly::writePlan(controller, plan, m, false);
        });
        std::printf("  %s:\n", combine ? "combined" : "one parameter a request");
        const auto line = [](const char* what, const WriteFigures& run) {
            std::printf("    %-22s %6.0f ms, %3d write requests, %3d registers written, %2d points selected", what,
                        run.ms, run.requests, run.registers, run.selections);
        };
        line("full write", full);
        std::printf("\n");
        line("window, changed only", window);
        std::printf("  (%.1f x faster)\n", full.ms / window.ms);
        if (traced) printTraffic(window, bitsPerSecond, responseDelayMs);
        line("CLI, changed only", cli);
        std::printf("  (the whole read alone: %.0f ms)\n", read.ms);
        for (const WriteFigures* run : {&full, &window, &cli})
            if (!run->message.empty()) std::printf("    message: %s\n", run->message.c_str());
        good = good && full.message.empty() && window.message.empty() && cli.message.empty() && read.message.empty();
    }
    return good;
}

long residentKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

modbus::TrafficRecord floodRecord(int i)
{
    modbus::TrafficRecord r;
    r.slave = 1;
    r.functionCode = 0x03;
    r.firstRegister = 1000 + i % 500;
    r.registerCount = 2;
    r.request = {0x01, 0x03, 0x03, 0xE8, 0x00, 0x02, 0x44, 0x7B};
    r.answer = {0x01, 0x03, 0x04, 0x00, 0x00, 0x12, 0x34, 0xF6, 0x60};
    r.tries = 1;
    r.result = i % 100 == 0 ? modbus::ResultResponseTimeout : modbus::ResultSuccess;
    r.responseMs = 3.2;
    r.durationMs = 3.4;
    r.startedMs = modbus::TrafficNowMs();
    r.meaning = "KFACTFLOWMTR = " + std::to_string(i);
    return r;
}

// Records pushed from another thread as fast as it can while the monitor is
// open; a 10 ms timer on the window's thread tells how late its loop answers.
void benchFlood(int records)
{
    const long rssStart = residentKb("VmRSS:");
    monitor::TrafficLog log;
    monitor::CommunicationMonitor window(log, "");
    window.showMonitor();
    QCoreApplication::processEvents();
    std::vector<double> lateMs;
    QElapsedTimer tick;
    tick.start();
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        lateMs.push_back(std::max(0.0, tick.nsecsElapsed() / 1e6 - 10.0));
        tick.restart();
    });
    probe.start(10);
    const auto start = Clock::now();
    std::thread feeder([&] {
        for (int i = 0; i < records; ++i) log.queue()->push(floodRecord(i));
    });
    while (log.summary().transactions() < static_cast<std::uint64_t>(records))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    feeder.join();
    // A few more ticks with the full table in view.
    const auto settle = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < settle) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    probe.stop();
    std::sort(lateMs.begin(), lateMs.end());
    const double worst = lateMs.empty() ? 0 : lateMs.back();
    const double p99 = lateMs.empty() ? 0 : lateMs[lateMs.size() * 99 / 100];
    // The machine's other work delays a tick too: the 99th percentile shows the usual case.
    std::printf("flood of %d records into an open monitor: all counted after %.0f ms, %d rows kept; "
                "event loop late by at most %.1f ms (99th percentile %.1f ms, %zu ticks); "
                "RSS %+ld MB (peak %ld MB, %ld MB at start)\n",
                records, ms, window.table()->model()->rowCount(), worst, p99, lateMs.size(),
                (residentKb("VmRSS:") - rssStart) / 1024, residentKb("VmHWM:") / 1024, rssStart / 1024);
}

}  // namespace

int main(int argc, char** argv)
{
    // The monitor's window is drawn off screen when there is no display.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The shipped library under a program folder of its own, where error logs may land too.
    testsupport::TempDir programFolder;
    if (::symlink(simtest::shippedLibrary().c_str(), programFolder.file("lib").c_str()) != 0) {
        std::fprintf(stderr, "cannot link the library into %s\n", programFolder.path().c_str());
        return 1;
    }
    platform::setProgramDirectory(programFolder.path());
    std::vector<int> speeds = {9600, 19200};
    int responseDelayMs = 0;
    bool speedsGiven = false;
    bool delayGiven = false;
    int floodRecords = monitor::TrafficLog::kRowLimit;
    bool combine = false;
    bool changedOnly = false;
    bool traced = false;
    std::vector<int> delays = {0, 10, 20};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--speeds" && i + 1 < argc) {
            speeds.clear();
            speedsGiven = true;
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) speeds.push_back(std::atoi(item.c_str()));
        } else if (arg == "--response-delay" && i + 1 < argc) {
            responseDelayMs = std::atoi(argv[++i]);
            delayGiven = true;
        } else if (arg == "--flood" && i + 1 < argc) {
            floodRecords = std::atoi(argv[++i]);
        } else if (arg == "--combine") {
            combine = true;
        } else if (arg == "--changed-only") {
            changedOnly = true;
        } else if (arg == "--trace") {
            traced = true;
        } else if (arg == "--delays" && i + 1 < argc) {
            delays.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) delays.push_back(std::atoi(item.c_str()));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--speeds 9600,19200] [--response-delay MS] [--flood N]\n"
                         "       %s --combine [--speeds 9600,19200] [--delays 0,10,20]\n"
                         "       %s --changed-only [--trace] [--speeds 9600] [--response-delay 10]\n",
                         argv[0], argv[0], argv[0]);
            return 2;
        }
    }
    if (changedOnly) {
        // The case the figures are asked for: 9600 bit/s, a 10 ms instrument.
        if (!speedsGiven) speeds = {9600};
        if (!delayGiven) responseDelayMs = 10;
        bool good = true;
        for (const int speed : speeds) {
            if (speedIndex(speed) < 0) {
                std::fprintf(stderr, "no speed index for %d bit/s\n", speed);
                return 2;
            }
            good = benchChangedOnly(speed, responseDelayMs, traced) && good;
        }
        return good ? 0 : 1;
    }
    if (combine) {
        bool good = true;
        for (const int speed : speeds) {
            if (speedIndex(speed) < 0) {
                std::fprintf(stderr, "no speed index for %d bit/s\n", speed);
                return 2;
            }
            for (const int delay : delays) good = benchCombined(speed, delay) && good;
        }
        return good ? 0 : 1;
    }
    // First, while the process is small, so the memory figure is the rows' own.
    if (floodRecords > 0) benchFlood(floodRecords);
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
