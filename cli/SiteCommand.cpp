// setwright-cli site PLAN.csv --jobs N --out DIR: every instrument of a plan,
// each by a run of this same program, so a bus's instruments share nothing but
// the line. Lines on one port run one after another (one bus, one master);
// ports run side by side, up to N at a time.
#include "cli/Commands.h"
#include "cli/SitePlan.h"
#include "modbus/ModbusCodec.h"
#include "modbus/PortSettings.h"
#include "platform/AtomicFile.h"
#include "platform/OptionWords.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// Set by onInterrupt while run() is under way. The workers and the drawing loop poll it to stop
// starting new steps.
std::atomic<bool> interrupted{false};

void onInterrupt(int) { interrupted = true; }

std::string ownExecutable()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("setwright-cli") : path.string();
}

// The line and transfer options of this run, for every run it starts.
std::vector<std::string> lineOptions(const CliOptions& o)
{
    // Each option is passed on only when it was given, so a child otherwise uses its own defaults.
    // Indexes map as follows: parity 0/1/2 to none/even/odd, data bits 0 to 8 and anything else to
    // 7, stop bits 0 to 1 and anything else to 2, protocol 1 to rtu and anything else to ascii. A
    // speed or parity index out of range is not passed on.
    std::vector<std::string> args;
    static const char* parities[] = {"none", "even", "odd"};
    if (o.speedIndex && *o.speedIndex >= 0 && *o.speedIndex < modbus::kSpeedCount)
        args.insert(args.end(), {"--speed", std::to_string(modbus::kSpeeds[*o.speedIndex])});
    if (o.parityIndex && *o.parityIndex >= 0 && *o.parityIndex < 3)
        args.insert(args.end(), {"--parity", parities[*o.parityIndex]});
    if (o.dataBitsIndex) args.insert(args.end(), {"--data-bits", *o.dataBitsIndex == 0 ? "8" : "7"});
    if (o.stopBitsIndex) args.insert(args.end(), {"--stop-bits", *o.stopBitsIndex == 0 ? "1" : "2"});
    if (o.protocol) args.insert(args.end(), {"--protocol", *o.protocol == 1 ? "rtu" : "ascii"});
    if (o.mode) args.insert(args.end(), {"--mode", modeName(*o.mode)});
    if (o.timeoutMs) args.insert(args.end(), {"--timeout", std::to_string(*o.timeoutMs)});
    if (o.tries) args.insert(args.end(), {"--tries", std::to_string(*o.tries)});
    if (!o.settingsFile.empty()) args.insert(args.end(), {"--settings", o.settingsFile});
    if (o.combine) args.push_back("--combine");
    if (o.largestRequest) args.insert(args.end(), {"--largest-request", std::to_string(*o.largestRequest)});
    if (o.verbose) args.push_back("--verbose");
    return args;
}

// Runs every plan line as child processes of this program. Worker threads each take whole ports,
// runLine turns a line's action into one or more step() calls, and step() forks, waits and
// collects the result. mutex_ guards states_, outcomes_, running_ and the drawing; stepStart_ and
// trafficFailure_ belong to each worker thread.
class SiteRun {
public:
    SiteRun(const CliOptions& options, std::vector<SiteLine> lines, std::string folder)
        : options_(options), lines_(std::move(lines)), folder_(std::move(folder)), outcomes_(lines_.size()),
          states_(lines_.size(), "waiting"), executable_(ownExecutable()), terminal_(::isatty(STDERR_FILENO))
    {
    }

    // Lines found in `done` take their earlier outcome. run() skips only those whose result is
    // "ok", so an earlier failure is run again.
    void markDone(const std::map<int, SiteOutcome>& done)
    {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const auto found = done.find(lines_[i].number);
            if (found == done.end()) continue;
            outcomes_[i] = found->second;
            states_[i] = "done before";
        }
    }

    void run(int jobs)
    {
        // Ports in the order the plan first names them; each one's lines in plan order.
        std::vector<std::vector<std::size_t>> ports;
        std::map<std::string, std::size_t> portIndex;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // With lines on ports A, B, A the result is ports [[0, 2], [1]]: each port's lines
            // stay in plan order.
            const auto [at, added] = portIndex.try_emplace(lines_[i].port, ports.size());
            if (added) ports.emplace_back();
            ports[at->second].push_back(i);
        }
        std::atomic<std::size_t> nextPort{0};
        std::atomic<int> finished{0};
        std::vector<std::thread> workers;
        // With --jobs 4 and 2 ports there are 2 workers; with --jobs 0 or no ports there is still
        // 1.
        const int count = std::max(1, std::min<int>(jobs, static_cast<int>(ports.size())));
        for (int j = 0; j < count; ++j) {
            workers.emplace_back([&] {
                // The atomic increment gives each port to exactly one worker, so a port's lines
                // run one after another on one thread.
                for (std::size_t p = nextPort++; p < ports.size() && !interrupted; p = nextPort++)
                    for (const std::size_t i : ports[p]) {
                        if (interrupted) break;
                        if (outcomes_[i].result != "ok") runLine(i);
                    }
                ++finished;
            });
        }
        bool forwarded = false;
        // The main thread only redraws every 100 ms until every worker has ended. It forwards the
        // interruption once.
        while (finished < count) {
            if (interrupted && !forwarded) {
                // Each running instrument ends its own way: its transaction, its error log, its exit.
                std::lock_guard lock(mutex_);
                // The children are in their own process groups, so a terminal's Ctrl+C reaches
                // only this process. Here every running child is told in turn.
                for (const pid_t child : running_) ::kill(child, SIGINT);
                forwarded = true;
            }
            draw(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        for (auto& w : workers) w.join();
        draw(true);
    }

    const std::vector<SiteOutcome>& outcomes() const { return outcomes_; }

private:
    // Runs one step of an instrument; its output goes to the instrument's log, its traffic (with
    // --traffic) to the instrument's traffic file. -1 when interrupted first.
    int step(std::size_t i, std::vector<std::string> args, std::string* out = nullptr, const std::string& file = {})
    {
        const SiteLine& line = lines_[i];
        args.insert(args.end(), {"--port", line.port, "--address", std::to_string(line.address), "--quiet"});
        const std::vector<std::string> common = lineOptions(options_);
        args.insert(args.end(), common.begin(), common.end());
        // Each step writes its traffic to a ".step" file of its own, which is appended to the
        // instrument's traffic file once the step ends.
        const std::string stepTraffic = options_.traffic.empty() ? std::string() : trafficPath(i) + ".step";
        if (!stepTraffic.empty()) args.insert(args.end(), {"--traffic", stepTraffic});
        // A plan's file name is never read as an option, whatever it starts with.
        if (!file.empty()) args.insert(args.end(), {"--", file});
        const std::string logPath = folder_ + "/" + line.name() + ".log";
        std::error_code noLog;
        const auto logged = std::filesystem::file_size(logPath, noLog);
        // The log's size before the step lets firstWordsOfLastStep read only what this step wrote.
        // A log that does not exist yet counts as 0.
        stepStart_ = noLog ? 0 : logged;
        const std::string outPath = folder_ + "/" + line.name() + ".stdout";
        std::vector<std::string> argv = {executable_};
        argv.insert(argv.end(), args.begin(), args.end());
        // The pointers point into argv, which outlives execv. They are built before fork so the
        // child only calls system functions.
        std::vector<char*> cargs;
        for (auto& a : argv) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        pid_t child = -1;
        const pid_t site = ::getpid();
        {
            std::lock_guard lock(mutex_);
            // The check and the push_back share the lock that the forwarding loop takes. Either
            // this sees the interruption and starts nothing, or the new child is in running_ when
            // SIGINT is forwarded.
            if (interrupted) return -1;
            child = ::fork();
            if (child == 0) {
                // A site that dies (kill -9, a lost SSH session) takes its runs with it: they release
                // their lines rather than go on writing unwatched. The check covers a site gone
                // before the request was made.
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                // A parent that has changed since the fork means the site already ended, and the
                // death signal would never come.
                if (::getppid() != site) ::_exit(128 + SIGTERM);
                ::signal(SIGINT, SIG_DFL);
                ::signal(SIGTERM, SIG_DFL);
                // The log is appended to, so an instrument's steps follow one another in it. The
                // stdout file is emptied for each step.
                const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
                const int stdoutFile = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                ::dup2(nothing, STDIN_FILENO);
                ::dup2(stdoutFile, STDOUT_FILENO);
                ::dup2(log, STDERR_FILENO);
                // Ctrl+C reaches this program, which tells each instrument in turn.
                ::setpgid(0, 0);
                ::execv(cargs[0], cargs.data());
                ::_exit(127);
            }
            // A failed fork leaves child at -1. It is not tracked, and 127 is returned below.
            if (child > 0) running_.push_back(child);
        }
        int status = 0;
        // waitpid is retried when a signal interrupts it; the site's SIGINT handler is installed
        // without SA_RESTART.
        while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        {
            std::lock_guard lock(mutex_);
            running_.erase(std::remove(running_.begin(), running_.end(), child), running_.end());
        }
        if (out) {
            std::ifstream in(outPath);
            std::stringstream text;
            text << in.rdbuf();
            *out = text.str();
        }
        std::error_code ignored;
        // The stdout file stays only when the caller asked for the output and the step wrote some.
        if (!out || std::filesystem::file_size(outPath, ignored) == 0) std::filesystem::remove(outPath, ignored);
        if (child < 0) return 127;
        // A child ended by SIGINT (2) gives 130; otherwise its exit code.
        const int result = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        // A traffic file that cannot be written turns a successful step into ExitRefused. A step
        // that already failed keeps its own status.
        if (!stepTraffic.empty() && !appendTraffic(stepTraffic, trafficPath(i)) && result == 0) {
            trafficFailure_ = "the traffic file " + trafficPath(i) + " could not be written: " + std::strerror(errno);
            return ExitRefused;
        }
        return result;
    }

    std::string trafficPath(std::size_t i) const { return options_.traffic + "/" + lines_[i].name() + ".csv"; }

    // The step's traffic after the instrument's earlier steps, under one header. False with errno.
    static bool appendTraffic(const std::string& stepPath, const std::string& path)
    {
        std::ifstream in(stepPath, std::ios::binary);
        if (!in) return true;  // the step ended before it had a line; its own log says why
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::string rows = text.str();
        std::error_code absent;
        // When the instrument's traffic file already has rows, the step's first line, its header,
        // is dropped. The file therefore keeps the single header it started with.
        if (std::filesystem::file_size(path, absent) > 0 && !absent) rows.erase(0, std::min(rows.size(), rows.find('\n') + 1));
        std::ofstream outFile(path, std::ios::binary | std::ios::app);
        // errno is cleared first so that a stream failure that sets no errno is reported as EIO.
        errno = 0;
        outFile << rows;
        outFile.flush();
        const bool written = outFile.good();
        if (!written && errno == 0) errno = EIO;
        std::error_code ignored;
        std::filesystem::remove(stepPath, ignored);
        return written;
    }

    // What the last step said first: the reason it gave up. With --verbose the log also holds the
    // step's traffic, which is passed over.
    std::string firstWordsOfLastStep(std::size_t i, std::uintmax_t from) const
    {
        std::ifstream in(folder_ + "/" + lines_[i].name() + ".log", std::ios::binary);
        // Reading starts where the log stood before the last step, so earlier steps' words are
        // never returned.
        in.seekg(static_cast<std::streamoff>(from));
        std::string text;
        while (std::getline(in, text)) {
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (options_.verbose) text = withoutTraffic(text);
            if (text.find_first_not_of(" ") != std::string::npos) return text;
        }
        return {};
    }

    // A line of the traffic trace ("12:00:00.123 S= ..." and the transaction's result after it)
    // as nothing; a message that follows a result on its line as itself.
    static std::string withoutTraffic(const std::string& text)
    {
        // A line starting with a timestamp such as "12:00:00.123 " is a traffic line and is
        // dropped whole.
        static const std::regex stamped(R"(^\d\d:\d\d:\d\d\.\d\d\d )");
        if (std::regex_search(text, stamped)) return {};
        // Every result text, from ResultSuccess to ResultInvalidRequest with codes 0 to 11, is
        // tried as a prefix. Only what follows that prefix is kept.
        for (int result = modbus::ResultSuccess; result <= modbus::ResultInvalidRequest; ++result) {
            for (int code = 0; code <= 11; ++code) {
                const std::string word = modbus::ResultText(result, code);
                if (text.rfind(word, 0) == 0) return text.substr(word.size());
            }
        }
        return text;
    }

    void setState(std::size_t i, const std::string& state)
    {
        std::lock_guard lock(mutex_);
        states_[i] = state;
        // Without a terminal the table cannot be redrawn, so each change of state is printed as a
        // line of its own.
        if (!terminal_) std::fprintf(stderr, "%s %s: %s\n", lines_[i].name().c_str(), lines_[i].action.c_str(), state.c_str());
    }

    void runLine(std::size_t i)
    {
        const SiteLine& line = lines_[i];
        const auto start = Clock::now();
        const std::string base = folder_ + "/" + line.name();
        int status = 0;
        std::string message;
        trafficFailure_.clear();
        if (!options_.traffic.empty()) {
            // This run's traffic only, not an earlier run's before it.
            std::error_code ignored;
            std::filesystem::remove(trafficPath(i), ignored);
        }
        // An expected instrument is identified first. Its JSON answer is read from the step's
        // stdout, and a mismatch stops the line before anything is read or written.
        if (!line.expect.empty()) {
            setState(i, "identifying");
            std::string found;
            status = step(i, {"identify", "--json"}, &found);
            QJsonParseError parsed{};
            const QJsonDocument identity = QJsonDocument::fromJson(QByteArray::fromStdString(found), &parsed);
            // Only a successful identify is checked here. A failed one keeps its status, and its
            // log's words become the message.
            if (status == 0 && (parsed.error != QJsonParseError::NoError || !identity.isObject())) {
                status = ExitRefused;
                message = "the identification's answer could not be read: " + parsed.errorString().toStdString();
            } else if (status == 0 && !matches(identity.object(), line)) {
                status = ExitRefused;
                message = "found another instrument than " + line.expect;
            }
        }
        if (status == 0 && line.action == "backup") {
            setState(i, "reading");
            status = step(i, {"read", "--out", base + ".kvc"});
        } else if (status == 0 && writesConfiguration(line.action)) {
            setState(i, line.action == "write+verify"    ? "writing, verifying"
                        : line.action == "write-changed" ? "writing what changed"
                                                         : "writing");
            std::vector<std::string> args = {"write", "--yes"};
            if (line.action == "write+verify") args.push_back("--verify");
            if (line.action == "write-changed") args.push_back("--changed-only");
            // The configuration file goes after "--", so its name is never taken as an option.
            status = step(i, args, nullptr, line.config);
        } else if (status == 0 && line.action == "logbooks") {
            setState(i, "listing logbooks");
            std::string list;
            status = step(i, {"logbook", "--list"}, &list);
            std::stringstream books(list);
            std::string book;
            while (status == 0 && std::getline(books, book)) {
                // `logbook --list` prints "index: name"; the digits before the colon are the
                // index. Lines without them are skipped, and the first failed readout ends the
                // loop.
                const std::string index = book.substr(0, book.find(':'));
                if (index.empty() || index.find_first_not_of("0123456789") != std::string::npos) continue;
                setState(i, "logbook " + index);
                status = step(i, {"logbook", "--book", index, "--out", base + "-logbook-" + index + ".csv"});
            }
        }
        SiteOutcome outcome;
        outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Status 0 gives "ok", -1 (nothing started after the interruption) gives "left", and a
        // positive status gives "failed". A positive status after an interruption gives
        // "interrupted" instead.
        outcome.exitStatus = status < 0 ? -1 : status;
        outcome.result = status == 0 ? "ok" : status < 0 ? "left" : "failed";
        if (status != 0 && status > 0 && interrupted) outcome.result = "interrupted";
        if (message.empty()) message = trafficFailure_;
        // This line's own message comes first, then a traffic failure, then the first words the
        // last step logged.
        outcome.message = status == 0 ? std::string() : !message.empty() ? message : firstWordsOfLastStep(i, stepStart_);
        {
            std::lock_guard lock(mutex_);
            outcomes_[i] = outcome;
        }
        setState(i, outcome.result + (outcome.message.empty() ? "" : " (" + outcome.message + ")"));
    }

    // The identification's own fields against the plan's: a serial number by its value, a
    // name as the model, its type designation or its display name.
    static bool matches(const QJsonObject& identity, const SiteLine& line)
    {
        if (line.expectedSerial) {
            long long serial = 0;
            // The serial must read as an integer from 0 to kLargestSerial and equal the plan's.
            // Text that does not read as one fails the match.
            return platform::toInteger(identity.value("serial").toString().toStdString(), 0, kLargestSerial, serial) &&
                   serial == *line.expectedSerial;
        }
        for (const char* key : {"model", "type", "name"})
            if (identity.value(key).toString().toStdString() == line.expect) return true;
        return false;
    }

    void draw(bool final)
    {
        std::lock_guard lock(mutex_);
        if (!terminal_) return;
        std::string text;
        // The cursor moves up by the table's height so that each draw overwrites the last. Each
        // row is cleared, names are cut to 32 characters and states to 60.
        if (drawn_) text += "\033[" + std::to_string(lines_.size()) + "A";
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            char row[512];
            std::snprintf(row, sizeof row, "\033[2K%-32.32s %-13s %.60s\n", lines_[i].name().c_str(),
                          lines_[i].action.c_str(), states_[i].c_str());
            text += row;
        }
        drawn_ = true;
        std::fputs(text.c_str(), stderr);
        if (final) std::fflush(stderr);
    }

    const CliOptions& options_;
    std::vector<SiteLine> lines_;
    std::string folder_;
    std::vector<SiteOutcome> outcomes_;
    std::vector<std::string> states_;
    std::string executable_;
    bool terminal_ = false;
    bool drawn_ = false;
    std::mutex mutex_;
    std::vector<pid_t> running_;
    // Where the log of the instrument a worker runs stood before its last step.
    static thread_local std::uintmax_t stepStart_;
    // Why the instrument a worker runs failed though its step did not: its traffic was not kept.
    static thread_local std::string trafficFailure_;
};

}  // namespace

// Each worker thread has its own copy, as a thread runs one line's steps at a time.
thread_local std::uintmax_t SiteRun::stepStart_ = 0;
thread_local std::string SiteRun::trafficFailure_;

int runSite(const CliOptions& options)
{
    // The plan is the single argument; --out names the folder for logs, outputs and the summary.
    if (options.arguments.size() != 1 || options.out.empty()) {
        std::fprintf(stderr, "setwright-cli: site needs a plan and --out DIR (setwright-cli site PLAN.csv --jobs N --out DIR)\n");
        return ExitUsage;
    }
    std::vector<SiteLine> lines;
    std::string error;
    if (!readSitePlan(options.arguments[0], lines, error)) {
        std::fprintf(stderr, "setwright-cli: %s\n", error.c_str());
        return ExitRefused;
    }
    std::error_code made;
    std::filesystem::create_directories(options.out, made);
    if (made || !std::filesystem::is_directory(options.out)) {
        std::fprintf(stderr, "setwright-cli: Unable to make the folder %s: %s.\n", options.out.c_str(),
                     made ? made.message().c_str() : "not a folder");
        return ExitRefused;
    }
    // One run per folder: two would each replace the other's summary.
    const std::string lockPath = options.out + "/site.lock";
    // The descriptor stays open for the whole run, so the flock holds until the process ends.
    // O_CLOEXEC keeps the children from inheriting it.
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        std::fprintf(stderr, "setwright-cli: Unable to lock the folder %s (%s): %s.\n", options.out.c_str(),
                     lockPath.c_str(), std::strerror(errno));
        return ExitRefused;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        char holder[32] = {};
        const ssize_t n = ::pread(lock, holder, sizeof holder - 1, 0);
        std::string other = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : std::string();
        // Only the digits of the recorded process number are shown, whatever else the file holds.
        other.erase(std::remove_if(other.begin(), other.end(), [](char c) { return c < '0' || c > '9'; }), other.end());
        std::fprintf(stderr, "setwright-cli: The folder %s is in use by another site run%s; nothing was started.\n",
                     options.out.c_str(), other.empty() ? "" : (" (process " + other + ")").c_str());
        ::close(lock);
        return ExitRefused;
    }
    // Held until this process ends, however it ends; the number names it to a second run.
    const std::string self = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lock, 0) != 0 || ::pwrite(lock, self.data(), self.size(), 0) < 0) {
        // Only the name of the holder is lost; the lock itself holds.
    }
    if (!options.traffic.empty()) {
        std::error_code madeTraffic;
        std::filesystem::create_directories(options.traffic, madeTraffic);
        if (madeTraffic || !std::filesystem::is_directory(options.traffic)) {
            std::fprintf(stderr, "setwright-cli: Unable to make the traffic folder %s: %s.\n", options.traffic.c_str(),
                         madeTraffic ? madeTraffic.message().c_str() : "not a folder");
            return ExitRefused;
        }
    }
    const std::string summaryPath = options.out + "/summary.csv";
    SiteRun site(options, lines, options.out);
    // A missing summary reads as empty text.
    if (options.resume) {
        std::ifstream in(summaryPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        site.markDone(finishedInSummary(text.str(), lines));
    }
    // The handlers are installed only around the run, and the previous ones are restored after it.
    interrupted = false;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previousInt {}, previousTerm {};
    ::sigaction(SIGINT, &action, &previousInt);
    ::sigaction(SIGTERM, &action, &previousTerm);
    site.run(options.jobs);
    ::sigaction(SIGINT, &previousInt, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);

    const std::vector<SiteOutcome>& outcomes = site.outcomes();
    // The summary is written also after an interruption, so --resume can carry on from it.
    if (!platform::writeFileAtomically(summaryPath, siteSummary(lines, outcomes))) {
        std::fprintf(stderr, "setwright-cli: %s\n", platform::saveFailureText(summaryPath, errno).c_str());
        return ExitRefused;
    }
    // Every result other than "ok" and "failed", including "interrupted" and "left", counts as
    // left.
    int ok = 0, failed = 0, left = 0;
    for (const SiteOutcome& o : outcomes) {
        if (o.result == "ok") ++ok;
        else if (o.result == "failed") ++failed;
        else ++left;
    }
    std::fprintf(stderr, "Site: %d of %zu instruments done, %d failed, %d left%s. Summary: %s\n", ok, outcomes.size(),
                 failed, left, interrupted ? " (interrupted)" : "", summaryPath.c_str());
    // 130 is returned for SIGTERM as well, since both signals set the same flag.
    if (interrupted) return 130;
    // The run succeeds only when every line of the plan, including those done before a resume,
    // ended "ok".
    return ok == static_cast<int>(outcomes.size()) ? ExitSuccess : ExitFailedParameters;
}

}  // namespace cli
