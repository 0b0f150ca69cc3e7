/*
 * Runs the tool as a child process and returns what it wrote and how it ended. Standard output
 * always goes to a pipe. Standard error goes either to a pipe, with stdin on /dev/null, or to a
 * pseudo-terminal that is also stdin. The parent polls both read ends until each reaches its end
 * or the deadline passes. The `then` hook fires at most once, when the collected stderr first
 * holds `whenErrHolds`. A run that times out is killed and keeps status -1.
 */
#include "CliRun.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace clitest {

std::string cliPath() { return SETWRIGHT_CLI_PATH; }

CliResult runCli(const std::vector<std::string>& args, const CliRunOptions& options)
{
    CliResult result;
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    int ptyMaster = -1;
    int ptySlave = -1;
    // O_CLOEXEC keeps the original descriptors out of the tool; dup2 clears the flag on the
    // standard descriptors, so only those survive execv. If setup fails, the result comes back
    // with status -1 and nothing is run.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (options.terminal) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(options.terminalColumns);
        // With terminalColumns 0 no winsize is passed, so the terminal reports no size.
        if (::openpty(&ptyMaster, &ptySlave, nullptr, nullptr, options.terminalColumns > 0 ? &size : nullptr) != 0)
            return result;
    } else if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        return result;
    }

    std::vector<std::string> argv = {options.executable.empty() ? cliPath() : options.executable};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    // In the child, setsid gives the tool its own session and process group, apart from the
    // test's.
    if (pid == 0) {
        ::setsid();
        ::dup2(outPipe[1], STDOUT_FILENO);
        if (options.terminal) {
            ::dup2(ptySlave, STDIN_FILENO);
            ::dup2(ptySlave, STDERR_FILENO);
            ::close(ptySlave);
            ::close(ptyMaster);
        } else {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
            ::dup2(errPipe[1], STDERR_FILENO);
        }
        // A failed chdir exits with 127, as a failed execv does, so the parent sees an ordinary
        // exit status.
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) ::_exit(127);
        // putenv keeps the pointer itself; the strings in `options` stay alive in the child until
        // execv replaces it.
        for (const std::string& variable : options.environment) ::putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    // The parent closes its copies of the write ends, so a read returns end of file once the
    // tool's copies are closed.
    int errRead = options.terminal ? ptyMaster : errPipe[0];
    if (options.terminal) ::close(ptySlave);
    else ::close(errPipe[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    int outRead = outPipe[0];
    bool thenDone = false;
    while (outRead >= 0 || errRead >= 0) {
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
        if (left <= 0) break;
        pollfd fds[2] = {{outRead, POLLIN, 0}, {errRead, POLLIN, 0}};
        // EINTR goes round the loop again; any other poll error leaves the loop and the run counts
        // as timed out.
        if (::poll(fds, 2, left) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
                // The whole of stderr gathered so far is searched, so a marker split across two
                // reads still matches.
                if (!thenDone && options.then && result.err.find(options.whenErrHolds) != std::string::npos) {
                    thenDone = true;
                    options.then(pid);
                }
            } else {
                // End of a pipe, or EIO once the terminal's last user is gone.
                ::close(fds[i].fd);
                (i == 0 ? outRead : errRead) = -1;
            }
        }
    }
    // Any read end still open means the deadline ended the loop, not the tool.
    const bool timedOut = outRead >= 0 || errRead >= 0;
    if (outRead >= 0) ::close(outRead);
    if (errRead >= 0) ::close(errRead);
    int status = 0;
    // Both ends closed means the tool is exiting; otherwise it ran out of time.
    if (timedOut) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    if (timedOut) return result;
    // A normal exit gives its code. A signal leaves status -1 and records the signal.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

}  // namespace clitest
