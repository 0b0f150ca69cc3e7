// One function per command word; each returns the exit status.
#pragma once

#include "cli/CliOptions.h"

namespace cli {

int runPorts(const CliOptions& options);
int runScan(const CliOptions& options);
int runIdentify(const CliOptions& options);
int runLogbook(const CliOptions& options);
int runDeviceCommand(const CliOptions& options);
// Needs --out, --pdf or both and refuses --menus. When some parameters were not read, it saves
// what arrived and returns ExitFailedParameters.
int runRead(const CliOptions& options);
// Takes exactly one file. --dry-run needs --changed-only, and values outside their range refuse
// the write.
int runWrite(const CliOptions& options);
int runNew(const CliOptions& options);
int runExport(const CliOptions& options);
int runDiff(const CliOptions& options);
int runChanges(const CliOptions& options);
int runSite(const CliOptions& options);
int runModels(const CliOptions& options);

}  // namespace cli
