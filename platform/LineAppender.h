// Appending a line to a log that must survive the program being killed: the
// line goes on in one write and is on disk before the call returns, a write
// cut short is taken back, and a line left unfinished by an earlier crash is
// ended first, so every line of the file is whole.
#pragma once

#include <string>

namespace platform {

// Appends `line` (which carries its own line end) to `path`, creating the file
// with `header` first when it is new or empty. False when the line could not be
// put on disk whole, with errno telling why; the file is then as it was.
bool appendLineWhole(const std::string& path, const std::string& line, const std::string& header = {});

}  // namespace platform
