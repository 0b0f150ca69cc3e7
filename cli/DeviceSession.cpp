#include "cli/DeviceSession.h"

#include "cli/ConsoleMessages.h"
#include "cli/LineSetup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

void tell(const std::string& title, const std::string& text)
{
    const std::string line = (title.empty() ? std::string() : title + ": ") + consoleText(text);
    std::fprintf(stderr, "%s\n", printable(line, true).c_str());
    std::fflush(stderr);
}

TrafficFile::~TrafficFile()
{
    if (!recorder_.writeTo(path_)) tell("Traffic", "The file " + path_ + " could not be written: " + std::strerror(errno));
}

int openSessionLine(const CliOptions& options, DeviceSession& session)
{
    // From before the line opens: a run that fails at once still leaves its file.
    if (!options.traffic.empty() && session.link.ModThread() != nullptr)
        session.traffic = std::make_unique<TrafficFile>(*session.link.ModThread(), options.traffic);
    std::string error;
    const int status = openLine(options, session.link, error);
    if (status != ExitSuccess) {
        tell("", error);
        return status;
    }
    session.portName = portNameAsGiven(options.port, session.link.SelectedPort());
    if (options.verbose) traceTraffic(session.link);
    return ExitSuccess;
}

int connectDevice(const CliOptions& options, DeviceSession& session, bool setUpModel)
{
    if (const int status = openSessionLine(options, session); status != ExitSuccess) return status;
    DataController& controller = session.controller;
    // The mode asked for is probed first, here and after a restart.
    if (options.mode) controller.identificationMode = session.link.SelectedCommMode();
    std::string message;
    if (!controller.IdentifyDevice(message)) {
        tell("Connect Device", message);
        return ExitRefused;
    }
    controller.SetSessionMode(2);
    if (!setUpModel) return ExitSuccess;
    // As the window sets a connected device's model up: its model, type and
    // the firmware version as six digits.
    std::string version = controller.device.getVersionText();
    version.erase(std::remove(version.begin(), version.end(), ':'), version.end());
    if (!controller.LoadModelDefinition(controller.device.getModel(), controller.device.getTypeDesignation(), version,
                                        message)) {
        tell("", message);
        return ExitRefused;
    }
    return ExitSuccess;
}

}  // namespace cli
