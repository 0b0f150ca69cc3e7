// What the tool holds in shared places is given back also when it is
// interrupted (Ctrl+C) or told to stop (SIGTERM, a closed terminal, a site run
// that ended): the exclusive use of its serial lines and its private ports folder.
#pragma once

#include <string>

namespace cli {

// On SIGINT, SIGTERM, SIGHUP and SIGQUIT: clears the exclusive-use flag of
// every serial line open, removes what removeAtExit names, then lets the
// signal end the tool as it would have. A signal ignored when the tool
// started stays ignored. Once per run, before any line opens.
void installSignalCleanup();

// Removes the link and then its (then empty) folder at normal exit and on
// the signals above. One pair per run.
void removeAtExit(const std::string& link, const std::string& folder);

// While one lives, a transfer is under way that can stop between two
// transactions: the first of the signals above asks it to (stopSignal()),
// so the transaction on the wire ends, its logs and change-log lines are
// written and the port is closed as usual; a second signal ends the tool at once.
class GracefulStop {
public:
    GracefulStop();
    ~GracefulStop();
    GracefulStop(const GracefulStop&) = delete;
    GracefulStop& operator=(const GracefulStop&) = delete;
};

// The signal that asked the transfer to stop, 0 when none did.
int stopSignal();

// After a stop: what the tool holds is given back and the signal that asked
// for the stop ends the tool, so its caller sees how it ended (130 for Ctrl+C).
[[noreturn]] void endByStopSignal();

}  // namespace cli
