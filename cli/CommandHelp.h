// Each command's own options, help and example. A command takes only the options it lists (with the line
// options when it talks to a device, and the conduct options every command takes); any other is a usage
// error that names the ones it takes. `setwright-cli help COMMAND` and `COMMAND --help` print its help.
#pragma once

#include "cli/CliOptions.h"

#include <string>
#include <vector>

namespace cli {

struct CommandHelp {
    const char* name;
    // The command's words after "setwright-cli", e.g. "read [LINE] --out FILE.kvc".
    const char* synopsis;
    // One line for the overview.
    const char* summary;
    // Takes the line options (--port, --speed ...).
    bool device;
    // Its own options, by their names as typed.
    std::vector<const char*> options;
    // What it does and what its options mean, in lines of at most 80 columns.
    const char* text;
    const char* example;
};

const std::vector<CommandHelp>& commandHelps();
// Null for a word that is no command.
const CommandHelp* findCommandHelp(const std::string& name);

// The help `setwright-cli help NAME` prints.
std::string commandHelpText(const CommandHelp& command);

// The line options' names, which every command that talks to a device takes.
std::vector<std::string> lineOptionNames();

// False with the usage error when `options` holds an option its command does not take.
bool checkCommandOptions(const CliOptions& options, std::string& error);

// The line a usage error ends with: where the help is.
std::string usageHint(const std::string& command);

}  // namespace cli
