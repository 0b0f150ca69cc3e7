// What the command line asks of a start: the service pass code, and a
// configuration file to open. Shared by the window and the command-line tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct StartOptions {
    // Set by the exact argument "/615240".
    std::optional<std::int64_t> passCode;
    // The first argument ending in "kvc" (case-sensitive), resolved to a path;
    // later ones are ignored even when this one cannot be opened.
    std::optional<std::string> configurationFile;
};

// `arguments` includes the program path at index 0. An argument that names an
// existing file, absolute or relative to `workingDirectory`, opens that file;
// otherwise it names a file in `programDirectory` without its first character,
// so "/plant1.kvc" is "plant1.kvc" beside the program.
StartOptions parseStartOptions(const std::vector<std::string>& arguments, const std::string& programDirectory,
                               const std::string& workingDirectory);

}  // namespace platform
