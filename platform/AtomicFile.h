// Every file the program writes goes through here. A regular file is written
// to a file beside it and renamed over it only when all of the bytes are on
// disk, so a full disk or a crash never leaves half a file in place of the old
// one. The name the user gave keeps meaning what it meant: a symbolic link is
// followed and its target replaced, and a name that is not a regular file (a
// pipe, a terminal, /dev/null) is written through, never replaced by a file.
#pragma once

#include <string>

namespace platform {

// False when the file could not be written, with errno telling why; an
// existing file is then left as it was and nothing is left beside it.
bool writeFileAtomically(const std::string& path, const std::string& content);

// All of `content` to an open descriptor (standard output, say); false with errno.
bool writeAll(int fd, const std::string& content);

// Why a save failed, for the user: "<path>: <the system's text for errnoValue>".
std::string saveFailureText(const std::string& path, int errnoValue);

// Empty when `path` looks writable (a new file in an existing folder that may
// be written, or an existing file that may be replaced); else why not, as
// saveFailureText words it. For long work whose result would be lost at the end.
std::string saveTargetProblem(const std::string& path);

}  // namespace platform
