// The command line of setwright-cli: one command word, its options and its
// plain arguments. Parsing only checks the form of each value; whether a
// command wants an option is the command's business.
#pragma once

#include "platform/OptionWords.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

// What the tool returns to the shell.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitUsage = 1,
    ExitRefused = 2,          // no device, refused, file not valid
    ExitFailedParameters = 3,  // finished, but some parameters failed (see the error log)
    ExitDiffer = 4             // compared, and the configurations differ
};

struct CliOptions {
    std::string command;
    std::vector<std::string> arguments;
    // Every option given, by the name the table knows it by, in order.
    std::vector<std::string> given;

    // The line; unset values come from the window's settings file.
    std::string port;
    std::optional<int> speedIndex;
    std::optional<int> parityIndex;
    std::optional<int> dataBitsIndex;
    std::optional<int> stopBitsIndex;
    std::optional<int> protocol;  // 1 RTU, 0 ASCII
    std::optional<int> address;
    std::optional<int> mode;
    std::optional<int> timeoutMs;
    std::optional<int> tries;
    bool combine = false;  // also when the settings file says so
    std::optional<int> largestRequest;
    std::string settingsFile;

    // Commands.
    int firstAddress = 1;
    int lastAddress = 247;
    bool otherSpeeds = false;   // scan: every speed, the one set first
    bool bothFramings = false;  // scan: RTU and ASCII, the one set first
    bool json = false;
    bool captions = false;  // an export with captions, shown values and units
    bool list = false;
    bool verify = false;
    bool changedOnly = false;  // write: only what differs from the device
    bool dryRun = false;       // write --changed-only: print the plan, write nothing
    std::string book;
    std::string clear;
    std::string out;
    std::string csv;
    std::string txt;
    std::string pdf;       // the as-left report
    std::string chart;     // a logbook's chart as PNG
    std::string company;   // the header texts of a report or an export
    std::string location;
    std::vector<int> menus;
    std::string model;
    std::string version;  // the firmware: --firmware, or --version after a command
    std::string options;
    long long serial = -1;
    int jobs = 4;         // site: ports at a time
    bool resume = false;  // site: skip what the summary names as done

    // Conduct.
    bool yes = false;
    bool quiet = false;
    bool verbose = false;
    std::string traffic;  // the communication monitor's CSV of the whole run
    bool help = false;
    bool showVersion = false;
};

// The options the command line is read with, filling `options`.
platform::OptionTable optionTable(CliOptions& options);
// False with a message for the user on a malformed command line.
bool parseCommandLine(const std::vector<std::string>& args, CliOptions& options, std::string& error);
std::string usageText();

// "standard", "alternative", "kv850", "vseries" by number.
std::string modeName(int mode);

}  // namespace cli
