// The folder the program's files are found in: the executable's folder unless
// something (a test) points it elsewhere. Paths end without a separator.
#pragma once

#include <string>

namespace platform {

std::string programDirectory();
// Points programDirectory() at `path`; an empty path restores the default.
void setProgramDirectory(const std::string& path);
// programDirectory() + "/" + relative.
std::string programPath(const std::string& relative);

}  // namespace platform
