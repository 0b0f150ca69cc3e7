// The ports present and the instruments on a bus.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/JsonText.h"
#include "cli/TextProgress.h"
#include "controller/BusScan.h"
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
    controller::ScanRequest request;
    request.firstAddress = options.firstAddress;
    request.lastAddress = options.lastAddress;
    // A fresh controller puts the master in standard mode; the mode asked for is probed instead.
    request.mode = options.mode ? session.link.SelectedCommMode() : 0;
    request.otherSpeeds = options.otherSpeeds;
    request.bothFramings = options.bothFramings;
    // Where more than one line is tried, which one an instrument answered on is what the scan was for.
    const bool sayLine = options.otherSpeeds || options.bothFramings;
    controller::BusScan scan(session.link, request);
    const int total = scan.totalProbes();
    std::vector<JsonObject> objects;
    scan.probing = [&](const controller::ScanStep& step) {
        ProgressLine::draw(step.done, total,
                           "address " + std::to_string(step.address) + ", " + std::to_string(step.found) + " found");
    };
    scan.answered = [&](const controller::FoundDevice& device) {
        ProgressLine::finish();
        if (options.json) {
            objects.push_back(JsonObject()
                                  .number("address", device.address)
                                  .text("model", device.model)
                                  .text("type", device.type)
                                  .text("firmware", device.firmware)
                                  .text("serial", device.serial)
                                  .text("line", lineText(device.line)));
            return;
        }
        std::printf("address %d: model %s, type %s, firmware %s, serial %s%s\n", device.address,
                    printable(device.model).c_str(), printable(device.type).c_str(),
                    printable(device.firmware).c_str(), printable(device.serial).c_str(),
                    sayLine ? (", line " + lineText(device.line)).c_str() : "");
        std::fflush(stdout);
    };
    scan.run();
    const int found = static_cast<int>(scan.found().size());
    ProgressLine::draw(total, total, std::to_string(found) + " found");
    ProgressLine::finish();
    // A script reads a list also when it is empty; the reason for an empty one goes to stderr.
    if (options.json) std::fputs(jsonList(objects).c_str(), stdout);
    if (found == 0) {
        // Which port, addresses and line were tried, so that a wrong one shows at once.
        tell("", scan.noneFoundReport());
        return ExitRefused;
    }
    return ExitSuccess;
}

}  // namespace cli
