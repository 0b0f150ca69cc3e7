// Every file the program writes goes through here: the bytes are written to a
// file beside the target and renamed over it only when all of them are on disk,
// so a full disk or a crash never leaves half a file in place of the old one.
#pragma once

#include <string>

namespace platform {

// False when the file could not be written, with errno telling why; an
// existing file is then left as it was.
bool writeFileAtomically(const std::string& path, const std::string& content);

// Every byte of `content` to `fd`, through interrupted and partial writes.
// False with errno telling why (ENOSPC for a write that took nothing).
bool writeEverything(int fd, const std::string& content);

}  // namespace platform
