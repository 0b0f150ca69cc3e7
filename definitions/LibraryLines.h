// Line reading and the "key=value" cuts shared by the library-file readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace librarylines {

// The largest library file read; the biggest real one is a few dozen KiB.
constexpr std::int64_t maxFileSize = 4 * 1024 * 1024;

// The lines of a file: LF ends a line, a CR right before it is dropped, the last
// line needs no LF. False (and no lines) when the file cannot be opened.
bool readLines(const std::string& path, std::vector<std::string>& lines);
// The whole content of a regular file of at most maxFileSize bytes, opened
// without waiting (a FIFO cannot block it). False (and "") otherwise.
bool readRegularFile(const std::string& path, std::string& content);
// The text left of the first "=", or the whole line when it has none.
std::string keyOf(const std::string& line);
// The text after the first "=", or empty when the line has none.
std::string valueOf(const std::string& line);
}  // namespace librarylines
