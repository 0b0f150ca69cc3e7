/*
 * Returns the build's SETWRIGHT_VERSION and SETWRIGHT_TOOL_VERSION macros and formats the
 * --version line.
 */
#include "platform/ProgramVersion.h"

namespace platform {

std::string programVersion() { return SETWRIGHT_VERSION; }

std::string toolVersion() { return SETWRIGHT_TOOL_VERSION; }

std::string versionLine(const std::string& program) { return program + " " + programVersion() + "\n"; }

}  // namespace platform
