// What the program would put into a device's registers for a parameter: the
// bytes on the wire, written out here from the transfer rules so that a test
// can hold the simulator's registers against them.
#pragma once

#include "definitions/Parameterclass.h"

class FileManager;

#include <cstdint>
#include <vector>

namespace testsupport {

// The model's parameters as the program builds them from the read files
// (choice lists from the library), after its reset to defaults.
std::vector<Parameter> programDefaults(const FileManager& files);

// The parameter's current value as the program writes it in the standard
// communication mode: first register first, high byte first.
std::vector<std::uint8_t> programWireBytes(const Parameter& parameter);

}  // namespace testsupport
