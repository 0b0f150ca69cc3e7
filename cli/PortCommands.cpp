// The ports present and the instruments on a bus.
#include "cli/Commands.h"
#include "cli/DeviceSession.h"
#include "cli/TextProgress.h"
#include "platform/PortDiscovery.h"

#include <cstdio>

namespace cli {

int runPorts(const CliOptions&)
{
    for (const platform::PresentPort& port : platform::discoverPorts()) {
        const std::string description = platform::deviceDescription(port.devicePath);
        std::printf("%s\t%s\t%s\n", port.name.c_str(), port.devicePath.c_str(),
                    description.empty() ? port.displayName.c_str() : description.c_str());
    }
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
        std::printf("address %d: model %s, type %s, firmware %s, serial %s\n", address, device.getModel().c_str(),
                    device.getTypeDesignation().c_str(), device.getVersionText().c_str(),
                    device.getSerialText().c_str());
        std::fflush(stdout);
    }
    ProgressLine::draw(total, total, std::to_string(found) + " found");
    ProgressLine::finish();
    if (found == 0) {
        tell("", "No device found.");
        return ExitRefused;
    }
    return ExitSuccess;
}

}  // namespace cli
