// Opening the line a device command talks over: the window's saved port
// settings first, then the line options of the command line, then the port.
#pragma once

#include "cli/CliOptions.h"

#include <string>

namespace modbus {
class HeadlessModbus;
}

namespace cli {

// The COM number of `port` (COM name, number or device path); 0 with the reason
// in `error` when it names no port. A device path without a COM number of its
// own is given one in a private ports folder for this run.
int resolvePort(const std::string& port, std::string& error);

// The port as the user named it for the records: "COM5" for "COM5", "com5"
// or "5", the address of a network port, a device path as it was given (the
// number it was reached through may be one made up for this run); the
// settings file's port by its name when `given` is empty.
std::string portNameAsGiven(const std::string& given, int portNumber);

// Settings, options and port; ExitSuccess, or the exit status with the reason in `error`.
int openLine(const CliOptions& options, modbus::HeadlessModbus& link, std::string& error);

// Prints every transaction's traffic, with its timestamps, to stderr.
void traceTraffic(modbus::HeadlessModbus& link);

}  // namespace cli
