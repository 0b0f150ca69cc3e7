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

}  // namespace cli
