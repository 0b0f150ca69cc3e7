// What the tool leaves in shared places is taken away also when it is
// interrupted (Ctrl+C) or told to stop (SIGTERM, a closed terminal).
#pragma once

#include <string>

namespace cli {

// Removes the link and then its (then empty) folder at normal exit and on
// SIGINT, SIGTERM, SIGHUP and SIGQUIT; the signal then ends the tool as it
// would have. One pair per run.
void removeAtExit(const std::string& link, const std::string& folder);

}  // namespace cli
