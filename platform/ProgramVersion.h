// The version every program of the project reports, set once in the top-level
// CMakeLists.txt (project VERSION), so the package and --version agree.
#pragma once

#include <string>

namespace platform {

std::string programVersion();
// "PROGRAM VERSION", the first line of --version as manual-page tools expect it.
std::string versionLine(const std::string& program);

}  // namespace platform
