// The ports present and the instruments on a bus.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/JsonText.h"
#include "cli/TextProgress.h"
#include "controller/IdentificationAttempts.h"
#include "platform/PortDiscovery.h"

#include <cstdio>

namespace cli {

int runPorts(const CliOptions& options)
{
    std::vector<JsonObject> objects;
    for (const platform::PresentPort& port : platform::discoverPorts()) {
        std::string description = platform::deviceDescription(port.devicePath);
        if (description.empty()) description = port.displayName;
        if (options.json) {
            objects.push_back(JsonObject().text("port", port.name).text("device", port.devicePath).text("description", description));
            continue;
        }
        // A USB adapter names itself: its words are shown, never acted on by the terminal.
        std::printf("%s\t%s\t%s\n", port.name.c_str(), printable(port.devicePath).c_str(),
                    printable(description).c_str());
    }
    if (options.json) std::fputs(jsonList(objects).c_str(), stdout);
    return ExitSuccess;
}

int runScan(const CliOptions& options)
{
    DeviceSession session;
    if (const int status = openSessionLine(options, session); status != ExitSuccess) return status;
    const int total = options.lastAddress - options.firstAddress + 1;
    // A fresh controller puts the master in standard mode; the mode asked for is probed instead.
    const int mode = options.mode ? session.link.SelectedCommMode() : 0;
    int found = 0;
    std::vector<JsonObject> objects;
    for (int address = options.firstAddress; address <= options.lastAddress; ++address) {
        ProgressLine::draw(address - options.firstAddress, total,
                           "address " + std::to_string(address) + ", " + std::to_string(found) + " found");
        // A fresh controller for every address: nothing of the last device stays.
        DataController controller(&session.link);
        session.link.SelectCommMode(mode);
        std::string message;
        if (!controller.IdentifyAt(address, message)) continue;
        ++found;
        ProgressLine::finish();
        Device& device = controller.device;
        if (options.json) {
            objects.push_back(JsonObject()
                                  .number("address", address)
                                  .text("model", device.getModel())
                                  .text("type", device.getTypeDesignation())
                                  .text("firmware", device.getVersionText())
                                  .text("serial", device.getSerialText()));
            continue;
        }
        std::printf("address %d: model %s, type %s, firmware %s, serial %s\n", address,
                    printable(device.getModel()).c_str(), printable(device.getTypeDesignation()).c_str(),
                    printable(device.getVersionText()).c_str(), printable(device.getSerialText()).c_str());
        std::fflush(stdout);
    }
    ProgressLine::draw(total, total, std::to_string(found) + " found");
    ProgressLine::finish();
    // A script reads a list also when it is empty; the reason for an empty one goes to stderr.
    if (options.json) std::fputs(jsonList(objects).c_str(), stdout);
    if (found == 0) {
        // Which port, addresses and line were tried, so that a wrong one shows at once.
        IdentificationAttempts attempts(session.link);
        attempts.noteScan(options.firstAddress, options.lastAddress, mode);
        tell("", attempts.report("No device found."));
        return ExitRefused;
    }
    return ExitSuccess;
}

}  // namespace cli
