// A site's plan for `setwright-cli site`: one instrument per line (port, slave
// address, the model or serial expected, the configuration to write, what to
// do), and the summary a run leaves, which a later --resume reads back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// An instrument's serial number is a 32-bit register.
constexpr long long kLargestSerial = 4294967295LL;

struct SiteLine {
    int number = 0;  // the line in the plan file, 1 first
    std::string port;
    int address = 1;
    std::string expect;  // model, type or serial number; empty: any
    std::optional<long long> expectedSerial;  // when `expect` is a serial number
    std::string config;  // the configuration file, for the actions that write
    std::string action;  // backup, write, write+verify, write-changed, logbooks
    // A name for the instrument's files: line, port and address.
    std::string name() const;
};

// The actions that write a configuration: write, write+verify, write-changed (only what differs from the device).
bool writesConfiguration(const std::string& action);

struct SiteOutcome {
    std::string result = "left";  // ok, failed, left (never started)
    int exitStatus = -1;
    double seconds = 0;
    std::string message;
};

// Reads a plan: comma or semicolon separated, a field in double quotes may hold
// the separator, spaces or doubled quotes; a header line naming "port" first
// is skipped, as are empty lines and lines starting with #. Relative
// configuration names are taken from the plan's folder. False with the line and reason.
bool readSitePlan(const std::string& path, std::vector<SiteLine>& lines, std::string& error);

// The summary as a CSV table (";", CR LF), one row per plan line.
std::string siteSummary(const std::vector<SiteLine>& lines, const std::vector<SiteOutcome>& outcomes);
// The plan lines (by number) a summary names as done: the same port, address and action, result ok.
std::map<int, SiteOutcome> finishedInSummary(const std::string& summaryText, const std::vector<SiteLine>& lines);

}  // namespace cli
