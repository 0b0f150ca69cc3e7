// The change logs of an instrument by its serial number: every parameter either
// front end ever sent to it, a line of the log each, its texts as a person reads them.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/JsonText.h"
#include "controller/ChangeLog.h"
#include "definitions/Deviceclass.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cli {
namespace {

std::string textOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A column's name as a key: "Date and time" -> "date_and_time".
std::string keyOf(const std::string& column)
{
    std::string key;
    for (const char c : column) key += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Every line of the logs, keyed by its log's own column names (an older log keeps its columns), and the log.
std::vector<JsonObject> changeObjects(const std::vector<std::filesystem::path>& logs)
{
    std::vector<JsonObject> objects;
    for (const auto& log : logs) {
        const std::vector<std::vector<std::string>> rows = changelog::rowsOf(textOf(log));
        if (rows.empty()) continue;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            JsonObject object;
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                object.text(c < rows[0].size() ? keyOf(rows[0][c]) : "column_" + std::to_string(c + 1), rows[r][c]);
            objects.push_back(object.text("log", log.filename().string()));
        }
    }
    return objects;
}

}  // namespace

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
    if (options.json) {
        std::fputs(jsonList(changeObjects(logs)).c_str(), stdout);
        return ExitSuccess;
    }
    for (const auto& log : logs) {
        const std::string text = textOf(log);
        if (logs.size() > 1) std::fprintf(stdout, "== %s\n", printable(log.string()).c_str());
        // The texts came from devices and files: shown, not let loose on the terminal.
        for (const std::vector<std::string>& row : changelog::rowsOf(text))
            std::fprintf(stdout, "%s\r\n",
                         changelog::rowLine(row, [](const std::string& field) { return printable(field); }).c_str());
    }
    return ExitSuccess;
}

}  // namespace cli
