// Runs the built setwright-cli as a child process, as a shell would, and
// collects what it printed and its exit status.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace clitest {

struct CliResult {
    int status = -1;  // exit status; -1 when it had to be killed or a signal ended it
    int signal = 0;   // the signal that ended it
    std::string out;
    std::string err;
};

struct CliRunOptions {
    // Extra environment, NAME=VALUE.
    std::vector<std::string> environment;
    // stderr (and stdin) on a pseudo-terminal, as when a person runs it; else
    // stdin is /dev/null and stderr a pipe, as in a script.
    bool terminal = false;
    // The terminal's width in columns; 0: a terminal that tells no size.
    int terminalColumns = 0;
    int timeoutMs = 60000;
    // The folder the tool starts in; empty: the test's own.
    std::string workingDirectory;
    // Another copy of the tool (one placed as a package installs it); empty: the built one.
    std::string executable;
    // Once stderr holds `whenErrHolds`, `then` runs once with the tool's
    // process id, while the tool goes on (to signal it, or to run another).
    std::string whenErrHolds;
    std::function<void(pid_t)> then;
};

CliResult runCli(const std::vector<std::string>& args, const CliRunOptions& options = {});

std::string cliPath();

}  // namespace clitest
