// The model the device plays, taken from the shipped library.
#pragma once

#include "sim/RegisterStore.h"

#include <map>
#include <string>
#include <vector>

namespace sim {

// Parameters of a definition file's parameter lines (key -> fields); lines
// with fewer than ten fields (headers, stray lines) are no parameters.
std::vector<ParameterSpec> parametersFromDefinition(const std::map<std::string, std::vector<std::string>>& lines);

// The library folder to use: `given` when set, else lib/ beside the
// executable, else lib/ one folder up (the build tree keeps the program's
// library at build/lib and the simulator at build/sim).
std::string resolveLibrary(const std::string& given, const std::string& executablePath);

// Points the definition reader at `library` (a folder holding cfg/dev/).
// The reader looks for "lib" inside the program directory, so a library
// folder named otherwise is reached through a link in a private folder,
// which `cleanupLibraryLink` removes.
bool useLibrary(const std::string& library, std::string& error);
void cleanupLibraryLink();

// The newest firmware version (six digits) that a definition file of the
// model serves; empty when the library has none.
std::string newestVersion(const std::string& model, const std::string& type);

// Reads the model's parameters through the program's definition reader.
bool loadModel(const std::string& model, const std::string& type, const std::string& version,
               std::vector<ParameterSpec>& parameters, std::string& error);

}  // namespace sim
