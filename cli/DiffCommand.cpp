// What differs between two configuration files, or between the device and a
// file: the table the window's compare lists, as text or JSON on stdout.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/DifferenceTable.h"
#include "controller/ConfigurationDiff.h"
#include "controller/StoredText.h"

#include <cstdio>

namespace cli {
namespace {

// A file into a controller of its own, whose model the file sets up. A file
// that is cut short or not a configuration is refused; values it does not
// hold as it stands are named on stderr, as the window names them.
int loadFile(const std::string& path, DataController& controller)
{
    controller.SetSessionMode(SessionMode::smOffline);
    std::string message;
    if (!controller.loadConfiguration(path, false, message)) {
        tell("", message);
        return ExitRefused;
    }
    if (!controller.files().lastLoad().empty()) tell("", message);
    controller.ComputeNotes();
    return ExitSuccess;
}

int printDifferences(const CliOptions& options, const DataController& mine, const std::string& mineName,
                     const DataController& other, const std::string& otherName)
{
    // The name as typed and the identity the file holds may differ in encoding: each is taken on its own.
    const auto label = [&options](const std::string& name, const DataController& side) {
        const auto shown = options.json ? storedtext::utf8Text : printableStored;
        return shown(name) + " (" + shown(configdiff::identityText(side)) + ")";
    };
    const std::vector<configdiff::Difference> differences = configdiff::compare(mine, other);
    const std::string text = options.json
                                 ? configdiff::jsonText(differences, label(mineName, mine), label(otherName, other))
                                 : terminalTable(differences, label(mineName, mine), label(otherName, other));
    std::fputs(text.c_str(), stdout);
    return differences.empty() ? ExitSuccess : ExitDiffer;
}

}  // namespace

int runDiff(const CliOptions& options)
{
    const std::size_t files = options.arguments.size();
    if (files < 1 || files > 2 || (files == 2 && !options.port.empty())) {
        tell("", "diff needs two configuration files, or --port P and one file: diff A.kvc B.kvc | diff --port P B.kvc");
        return ExitUsage;
    }
    DataController other;
    if (const int status = loadFile(options.arguments.back(), other); status != ExitSuccess) return status;
    if (files == 2) {
        DataController mine;
        if (const int status = loadFile(options.arguments[0], mine); status != ExitSuccess) return status;
        return printDifferences(options, mine, options.arguments[0], other, options.arguments[1]);
    }

    DeviceSession session;
    if (const int status = connectDevice(options, session); status != ExitSuccess) return status;
    DataController& device = session.controller;
    std::string message;
    if (!device.ReadConfiguration(message, {}, true)) {
        tell("Read Device", message.empty() ? "Error during communication. Please retry the operation." : message);
        return ExitRefused;
    }
    device.ComputeNotes();
    const int status = printDifferences(options, device, "device", other, options.arguments[0]);
    if (!message.empty()) {
        // The parameters that did not arrive hold no value of the device's: the table cannot speak for them.
        tell("Read Device", message);
        return ExitFailedParameters;
    }
    return status;
}

}  // namespace cli
