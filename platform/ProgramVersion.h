// The version every program of the project reports, set once in the top-level
// CMakeLists.txt (project VERSION), so the package, --version, About, the
// report and the files the programs write agree.
#pragma once

#include <string>

namespace platform {

std::string programVersion();
// The version without a patch number: the configuration files' header, the error logs
// and About say "Version: " and this, as files stored before expect it.
std::string toolVersion();
// "PROGRAM VERSION", the first line of --version as manual-page tools expect it.
std::string versionLine(const std::string& program);

}  // namespace platform
