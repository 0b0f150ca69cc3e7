// The change logs of an instrument by its serial number: every parameter either
// front end ever sent to it, a line of the log each, its texts as a person reads them.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "controller/ChangeLog.h"
#include "definitions/Deviceclass.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cli {

int runChanges(const CliOptions& options)
{
    if (options.serial < 0 || !options.arguments.empty()) {
        tell("", "changes needs the instrument's serial number: changes --serial N");
        return ExitUsage;
    }
    Device device;
    device.setSerialNumber(static_cast<std::int32_t>(options.serial));
    // Piece by piece: GCC 12's optimiser takes "-" joined to the serial text for an overlapping copy.
    std::string ending = "-";
    ending += device.getSerialText();
    ending += ".csv";
    std::vector<std::filesystem::path> logs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(changelog::directory(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
            (options.model.empty() || name == options.model + ending))
            logs.push_back(entry.path());
    }
    if (logs.empty()) {
        tell("", "No change log for serial number " + device.getSerialText() + " in " + changelog::directory() + ".");
        return ExitRefused;
    }
    std::sort(logs.begin(), logs.end());
    for (const auto& log : logs) {
        std::ifstream in(log, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (logs.size() > 1) std::fprintf(stdout, "== %s\n", printable(log.string()).c_str());
        // The texts came from devices and files: shown, not let loose on the terminal.
        for (const std::vector<std::string>& row : changelog::rowsOf(text))
            std::fprintf(stdout, "%s\r\n",
                         changelog::rowLine(row, [](const std::string& field) { return printable(field); }).c_str());
    }
    return ExitSuccess;
}

}  // namespace cli
