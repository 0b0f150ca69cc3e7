// Runs setwright-sim as a child process for one test and always stops it.
#pragma once

#include "support/TextHelpers.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace simtest {

class SimProcess {
public:
    // Starts the simulator with `args` and waits for its "port:" line.
    explicit SimProcess(const std::vector<std::string>& args, int timeoutMs = 10000);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return !port_.empty(); }
    // For a test that kills or stops the device itself.
    pid_t pid() const { return pid_; }
    const std::string& port() const { return port_; }
    // Everything the simulator wrote to stderr so far.
    std::string errors() const;
    // The next stdout line beginning with `prefix`, or "" after the time-out.
    std::string waitLine(const std::string& prefix, int timeoutMs = 5000);
    // Asks for a dump (SIGUSR1), waits until it is written and returns it.
    std::string dump(const std::string& dumpPath, int timeoutMs = 5000);
    // SIGTERM and a bounded wait; returns the exit status (-1 when it had to be killed).
    int stop(int timeoutMs = 5000);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string outBuffer_;
    std::string errPath_;
    std::string port_;
};

using testsupport::readFile;
// The "NAME = value" line of a dump, or "<missing>".
std::string dumpValue(const std::string& dump, const std::string& name);
// The shipped library of the source tree.
std::string shippedLibrary();
// The `--model-code` a simulated `model` answers with: firmware without identity texts is named by its model code
// alone, which only R5800 and SK700 have among the shipped models; any other code leaves the texts to name it.
std::string modelCodeFor(const std::string& model);

}  // namespace simtest
