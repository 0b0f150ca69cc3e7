// Timed driver for `setwright-cli site`: 8 simulated buses (4 on
// pseudo-terminals, 4 behind ser2net, raw) of 3 instruments each at an
// emulated 19200 bit/s, every instrument backed up. Prints each bus's own
// sequential time, the whole plan's time with --jobs 8 against the slowest
// bus, and the CPU the site run and its instrument runs used.
//
//   setwright-bench-site [--buses N]
#include "support/Ser2netPeer.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Outcome of one site run. status stays -1 unless the child exited normally, so a child killed by
// a signal reports -1.
struct Timed {
    double seconds = 0;
    double cpuSeconds = 0;
    int status = -1;
};

// User plus system CPU of every terminated child this process has reaped, in seconds. Two readings
// taken around a run give what that run added. For example, 1 s 400000 µs user and 0 s 700000 µs
// system give 1 + 1.1 = 2.1 s, because the microsecond sum may exceed one second.
double cpuOfChildren()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the site command on `plan`; its own CPU and that of every instrument run it waited for.
Timed runSite(const std::string& plan, const std::string& out, int jobs, const std::string& settings)
{
    // Taken before the fork, so the difference after waitpid counts only the child reaped here.
    const double cpuBefore = cpuOfChildren();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    // In the child, stderr goes to /dev/null so the CLI's diagnostics stay out of the report.
    // execl returns only on failure, and _exit(127) then leaves without running the parent's
    // destructors or atexit handlers.
    if (pid == 0) {
        ::freopen("/dev/null", "w", stderr);
        ::execl(SETWRIGHT_CLI_PATH, "setwright-cli", "site", plan.c_str(), "--out", out.c_str(), "--jobs",
                std::to_string(jobs).c_str(), "--settings", settings.c_str(), "--speed", "19200", "--timeout", "500",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Timed t;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Wall time runs from before the fork to after the reap, so fork and exec are included.
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpuSeconds = cpuOfChildren() - cpuBefore;
    t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --buses is clamped to 2..16, so 40 gives 16 and a non-number (atoi gives 0) gives 2. Any
    // other argument, or --buses without a value, prints the usage line and exits 2.
    int buses = 8;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--buses" && i + 1 < argc) {
            buses = std::clamp(std::atoi(argv[++i]), 2, 16);
        } else {
            std::fprintf(stderr, "usage: %s [--buses N]\n", argv[0]);
            return 2;
        }
    }
    // Exported before any fork so every CLI child inherits it.
    testsupport::TempDir dir;
    ::setenv("SETWRIGHT_PORTS_DIR", dir.path().c_str(), 1);
    const std::string settings = dir.write("settings.ini", "");
    std::vector<std::unique_ptr<simtest::SimProcess>> sims;
    std::vector<std::unique_ptr<testsupport::Ser2netPeer>> servers;
    std::vector<std::string> ports;
    for (int b = 0; b < buses; ++b) {
        const std::string link = dir.file("COM" + std::to_string(b + 1));
        // One simulator per bus on the link file COM<b+1>, with --serial values 100+b, 200+b and
        // 300+b. Bus index 2 therefore gets 102, 202 and 302.
        sims.push_back(std::make_unique<simtest::SimProcess>(std::vector<std::string>{
            "--library", simtest::shippedLibrary(), "--link", link, "--speed", "19200", "--emulate-baud", "--serial",
            std::to_string(100 + b), "--extra-device", "2:S482-P:" + std::to_string(200 + b), "--extra-device",
            "3:S482-P:" + std::to_string(300 + b)}));
        if (!sims.back()->started()) {
            std::fprintf(stderr, "setwright-sim did not start: %s\n", sims.back()->errors().c_str());
            return 1;
        }
        // The first buses/2 buses are named by their port, and the rest get a ser2net peer. With 5
        // buses that makes 2 and 3.
        if (b < buses / 2) {
            ports.push_back("COM" + std::to_string(b + 1));
        } else {
            servers.push_back(std::make_unique<testsupport::Ser2netPeer>(link, "19200n81"));
            if (!servers.back()->started()) {
                std::fprintf(stderr, "ser2net did not start (is it installed?)\n");
                return 1;
            }
            ports.push_back(servers.back()->rawAddress());
        }
    }
    // Builds a plan for buses [first, last) with one backup row per address 1..3. With 8 buses,
    // planOf(2, 3) gives the rows COM3;1;;;backup to COM3;3;;;backup.
    const auto planOf = [&](int first, int last) {
        std::string text = "port;address;expected;configuration;action\n";
        for (int b = first; b < last; ++b)
            for (int address = 1; address <= 3; ++address)
                text += ports[static_cast<std::size_t>(b)] + ";" + std::to_string(address) + ";;;backup\n";
        return text;
    };
    std::printf("%d buses (%d on pseudo-terminals, %d behind ser2net raw), 3 instruments each, 19200 bit/s emulated, backup\n",
                buses, buses / 2, buses - buses / 2);
    double slowest = 0;
    // Each bus runs alone with --jobs 1, and the longest of these times becomes the reference.
    for (int b = 0; b < buses; ++b) {
        const std::string plan = dir.write("bus" + std::to_string(b) + ".csv", planOf(b, b + 1));
        const Timed alone = runSite(plan, dir.file("out-bus" + std::to_string(b)), 1, settings);
        std::printf("  bus %d (%s) alone: %.2f s, exit %d\n", b + 1, ports[static_cast<std::size_t>(b)].c_str(),
                    alone.seconds, alone.status);
        slowest = std::max(slowest, alone.seconds);
    }
    const std::string plan = dir.write("site.csv", planOf(0, buses));
    // --jobs equals the bus count, so every bus may run at once.
    const Timed all = runSite(plan, dir.file("out-site"), buses, settings);
    // Example: 12 s for the whole site against a slowest bus of 10 s prints 1.20. A zero reference
    // prints 0.
    std::printf("  whole site, --jobs %d: %.2f s, exit %d; %.2f x the slowest bus alone (goal at most 1.2)\n", buses,
                all.seconds, all.status, slowest > 0 ? all.seconds / slowest : 0.0);
    // 3 s of CPU over a 12 s run prints 25.0 % of one core.
    std::printf("  CPU of the site run and its instrument runs: %.2f s, %.1f %% of one core over the run\n",
                all.cpuSeconds, all.seconds > 0 ? 100 * all.cpuSeconds / all.seconds : 0.0);
    return 0;
}
