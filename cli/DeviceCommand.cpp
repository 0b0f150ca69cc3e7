// The device commands of the command pages: restart, factory reset, shelf mode,
// clearing a total and a raw line command.
#include "cli/Commands.h"
#include "cli/DeviceSession.h"
#include "platform/MessageSeam.h"

#include <cstdlib>

namespace cli {

// Checks the arguments before the device is touched, then connects and asks for a confirmation
// that names the device's serial. It runs the one command and maps the result to an exit status.
int runDeviceCommand(const CliOptions& options)
{
    const std::vector<std::string>& args = options.arguments;
    const std::string what = args.empty() ? std::string() : args[0];
    const bool needsValue = what == "clear-total" || what == "line";
    const bool known = what == "restart" || what == "factory-reset" || what == "shelf" || needsValue;
    // clear-total and line take exactly one value and the others take none, so "restart now" is a
    // usage error.
    if (!known || args.size() != (needsValue ? 2u : 1u)) {
        tell("", "command needs one of: restart, factory-reset, shelf, clear-total NAME, line N");
        return ExitUsage;
    }
    int lineValue = 0;
    if (what == "line") {
        char* end = nullptr;
        const long n = std::strtol(args[1].c_str(), &end, 10);
        // strtol leaves end on the first unread character, so "12x" fails the *end check. The
        // empty check is needed because "" leaves end on its terminator.
        if (args[1].empty() || *end != '\0' || n < 0 || n > 65535) {
            tell("", "line needs a number 0..65535");
            return ExitUsage;
        }
        lineValue = static_cast<int>(n);
    }

    DeviceSession session;
    if (const int status = connectDevice(options, session); status != ExitSuccess) return status;
    std::string text = "Send \"" + what + (needsValue ? " " + args[1] : std::string()) + "\" to the device " +
                       session.controller.device.getSerialText() + "?";
    // Any answer but Yes ends the run as refused before anything is sent.
    if (platform::showMessage({"Device command", text, platform::MessageIcon::Question,
                               platform::MessageButtons::YesNo}) != platform::MessageAnswer::Yes)
        return ExitRefused;

    DataController& controller = session.controller;
    std::string message;
    bool done = false;
    if (what == "restart") done = controller.RestartDevice(message);
    else if (what == "factory-reset") done = controller.FactoryReset(message);
    else if (what == "shelf") done = controller.EnterShelfMode(message);
    else if (what == "clear-total") done = controller.ClearTotal(args[1], message);
    else done = controller.SendLineCommand(lineValue, message);
    std::string check;
    // Only a restart is checked afterwards: the device must pass the connection check again,
    // otherwise the run is refused with the controller's reason or the check's.
    if (done && what == "restart" && !controller.CheckConnectedDevice(check)) {
        // The command went out, but a device that does not come back is no success.
        tell("Device command", "The restart was sent, but the device does not answer again.");
        tell("", message.empty() ? check : message);
        return ExitRefused;
    }
    // A success message is printed without a title; a failure message goes under "Device command".
    if (!message.empty()) tell(done ? "" : "Device command", message);
    return done ? ExitSuccess : ExitRefused;
}

}  // namespace cli
