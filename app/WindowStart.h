// What the window program settles before its main window: the answers to
// --help and --version (given without a display), and a usable model library.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The text to print and exit with, when the arguments ask for help or the version.
std::optional<std::string> commandLineAnswer(const std::vector<std::string>& arguments);

// The usage error to print and exit with (status 1) for an option the window does not take; `arguments` are
// those Qt's own options left, without the program's name. A configuration file may start with "-".
std::optional<std::string> usageError(const std::vector<std::string>& arguments);

// False after one message naming the folder looked in, when the model library
// is missing or damaged: the window would have nothing to configure with.
bool dataFolderReady();

}  // namespace app
