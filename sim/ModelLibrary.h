// The model the device plays, taken from the shipped library.
#pragma once

#include "definitions/Parameterclass.h"
#include "sim/RegisterStore.h"

#include <string>
#include <vector>

class FileManager;

namespace sim {

// The program's records of a read model, each at what the program's reset to
// defaults gives it; lines of fewer than ten fields are no parameters.
std::vector<Parameter> defaultRecords(const FileManager& files);
// The device's view of one such record: its register, kind and factory value.
ParameterSpec parameterSpec(const Parameter& record);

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

// Reads the model's parameters through the program's definition reader and
// records, so the device starts with the values a reset in the program gives.
bool loadModel(const std::string& model, const std::string& type, const std::string& version,
               std::vector<ParameterSpec>& parameters, std::string& error);

}  // namespace sim
