// `write FILE --changed-only`: what the device holds of the values the file
// would write is read first, and only those that differ are written; with
// `--dry-run` that plan is printed as `diff` prints it and nothing is written.
#pragma once

#include "cli/CliOptions.h"
#include "controller/ChangedOnlyWrite.h"

#include <optional>
#include <string>

class DataController;

namespace cli {

// The plan against the device, menu, caption, device value and file value, on stdout.
int printWritePlan(const CliOptions& options, DataController& controller, const std::string& file);

// Reads the device's values and plans the write. A status when the write must
// not go on (the read could not be made or was stopped: nothing written; the
// device already holds every value), its reason already said; none to write `plan`.
std::optional<int> planChangedWrite(const CliOptions& options, DataController& controller,
                                    changedonly::WritePlan& plan);

}  // namespace cli
