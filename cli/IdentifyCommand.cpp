// What the window's Connect finds out about the device, as text or JSON.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/JsonText.h"
#include "modbus/Modthread.h"
#include "modbus/PortSettingsFile.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace cli {

// Connects and sets the model up as the window does, then reports ten fields in a fixed order. The
// vector of pairs keeps that order in both the text and the JSON output.
int runIdentify(const CliOptions& options)
{
    DeviceSession session;
    if (const int status = connectDevice(options, session); status != ExitSuccess) return status;
    Device& device = session.controller.device;
    modbus::HeadlessModbus& link = session.link;
    // The protocol shows as rtu only for 1; any other value shows as ascii. The speed is the text
    // of the selected speed's item.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"model", device.getModel()},
        {"name", device.getDisplayName()},
        {"type", device.getTypeDesignation()},
        {"firmware", device.getVersionText()},
        {"serial", device.getSerialText()},
        {"options", device.getOptions()},
        {"address", std::to_string(link.GetBusAddress())},
        {"speed", modbus::SpeedItems().value(link.SelectedSpeed()).toStdString()},
        {"protocol", link.SelectedProtocol() == 1 ? "rtu" : "ascii"},
        {"mode", modeName(link.ModThread()->CommMode())},
    };
    if (options.json) {
        JsonObject object;
        for (const auto& [key, value] : fields) object.text(key, value);
        // The JSON path prints the values without printable, because the object escapes them
        // itself.
        std::printf("%s\n", object.str().c_str());
    } else {
        // The texts are the device's: shown, never acted on by the terminal.
        for (const auto& [key, value] : fields) std::printf("%s: %s\n", key.c_str(), printable(value).c_str());
    }
    return ExitSuccess;
}

}  // namespace cli
