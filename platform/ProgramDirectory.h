// The folder the program's files (lib/, img/) are found in: the executable's
// folder when they are beside it (a build folder, a portable copy); for an
// executable in a "bin" folder without them (an installed program), the shared
// data folder beside that: <prefix>/share/setwright. A test may point it
// elsewhere. Paths end without a separator.
#pragma once

#include <string>

namespace platform {

std::string programDirectory();
// Points programDirectory() at `path`; an empty path restores the default.
void setProgramDirectory(const std::string& path);
// programDirectory() + "/" + relative.
std::string programPath(const std::string& relative);

// True when programDirectory() is the shared data folder of an installed
// program rather than the executable's own folder (and no test moved it).
bool programIsInstalled();

// The rule above for an executable in `executableDirectory`.
std::string dataDirectoryFor(const std::string& executableDirectory);

// False, with a sentence naming the folder, when programDirectory() holds no
// usable model library (missing, or without its definitions or lists).
bool dataDirectoryUsable(std::string& problem);

}  // namespace platform
