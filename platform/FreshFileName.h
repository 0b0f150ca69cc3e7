// A new file's name that no other process is using: logs named after the time
// to the second would otherwise meet when two runs of the program start one in
// the same second, and the later would write over the earlier's.
#pragma once

#include <string>

namespace platform {

// Creates `path` empty if no file of that name is there; else the first of
// "<stem>-2<extension>", "<stem>-3<extension>", ... that is not. The creation
// is exclusive, so of two processes asking at once each gets a name of its own.
// Returns the name created, or "" with errno telling why none could be.
std::string claimFreshFile(const std::string& path);

}  // namespace platform
