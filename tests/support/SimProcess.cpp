/*
 * Runs the simulator as a child process. Its stdout comes through a pipe that waitLine reads line
 * by line; its stderr goes to a temporary file. The constructor waits for the "port:" line, and
 * dump and stop signal the child and wait with a time limit.
 */
#include "support/SimProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace simtest {

namespace {

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string dumpValue(const std::string& dump, const std::string& name)
{
    std::istringstream in(dump);
    std::string line;
    const std::string key = name + " = ";
    while (std::getline(in, line)) {
        // Only the first matching line counts; "speed = 9600" with name "speed" gives "9600".
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return "<missing>";
}

std::string shippedLibrary() { return std::string(SETWRIGHT_SOURCE_DIR) + "/lib"; }

SimProcess::SimProcess(const std::vector<std::string>& args, int timeoutMs)
{
    char errTemplate[] = "/tmp/setwright-sim-stderr-XXXXXX";
    const int errFd = ::mkstemp(errTemplate);
    errPath_ = errTemplate;
    int pipeFds[2];
    // On this early return no child exists: pid_ stays -1 and port_ stays empty.
    if (errFd < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv = {SETWRIGHT_SIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::close(errFd);
    // The parent closed its write end above, so read returns 0, and waitLine "", once the child
    // exits.
    out_ = pipeFds[0];
    const std::string line = waitLine("port: ", timeoutMs);
    // The 6 skips "port: ", e.g. "port: /dev/pts/5" gives "/dev/pts/5".
    if (!line.empty()) port_ = line.substr(6);
}

SimProcess::~SimProcess()
{
    stop();
    if (out_ >= 0) ::close(out_);
    if (!errPath_.empty()) ::unlink(errPath_.c_str());
}

std::string SimProcess::errors() const { return readFile(errPath_); }

std::string SimProcess::waitLine(const std::string& prefix, int timeoutMs)
{
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        // Lines already buffered are checked before any new read. Lines without the prefix are
        // dropped.
        for (auto nl = outBuffer_.find('\n'); nl != std::string::npos; nl = outBuffer_.find('\n')) {
            const std::string line = outBuffer_.substr(0, nl);
            outBuffer_.erase(0, nl + 1);
            if (line.rfind(prefix, 0) == 0) return line;
        }
        const long long left = deadline - nowMs();
        if (left <= 0 || out_ < 0) return {};
        pollfd p{out_, POLLIN, 0};
        // A time-out or an interrupted poll goes around again, where the deadline check ends it.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[512];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return {};
        outBuffer_.append(buf, static_cast<std::size_t>(n));
    }
}

std::string SimProcess::dump(const std::string& dumpPath, int timeoutMs)
{
    if (pid_ <= 0) return {};
    ::kill(pid_, SIGUSR1);
    // The "dump: " line means the file is written, so it is read only after that line arrives.
    if (waitLine("dump: ", timeoutMs).empty()) return {};
    return readFile(dumpPath);
}

int SimProcess::stop(int timeoutMs)
{
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // A process descriptor turns the child's end into something poll() can wait for.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{pidFd, POLLIN, 0};
    // Without a process descriptor, or when the time runs out, the child is killed and reaped, and
    // -1 is returned.
    if (pidFd < 0 || ::poll(&p, 1, timeoutMs) <= 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        if (pidFd >= 0) ::close(pidFd);
        pid_ = -1;
        return -1;
    }
    ::close(pidFd);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // An exit through a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string modelCodeFor(const std::string& model)
{
    if (model == "R5800") return "1121";
    if (model == "SK700") return "1122";
    return "4711";
}

}  // namespace simtest
