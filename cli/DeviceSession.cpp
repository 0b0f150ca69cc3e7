#include "cli/DeviceSession.h"

#include "cli/ConsoleMessages.h"
#include "cli/LineSetup.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace cli {

void tell(const std::string& title, const std::string& text)
{
    const std::string line = (title.empty() ? std::string() : title + ": ") + consoleText(text);
    std::fprintf(stderr, "%s\n", printable(line, true).c_str());
    std::fflush(stderr);
}

namespace {

constexpr const char* kUnableToSaveTraffic = "Unable to save the traffic.";

bool anOutputFailed = false;

}  // namespace

TrafficFile::~TrafficFile()
{
    if (recorder_.writeTo(path_)) return;
    const int reason = errno;
    anOutputFailed = true;
    std::string text = std::string(kUnableToSaveTraffic) + "\n" + platform::saveFailureText(path_, reason);
    // An earlier run's file stays as it was: nobody may take it for this run's.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path_, ignored)) text += "\nThe file there holds an earlier run's traffic, not this run's.";
    tell("Traffic", text);
}

int withUnwrittenOutputs(int status)
{
    if (!anOutputFailed) return status;
    return status == ExitSuccess || status == ExitFailedParameters || status == ExitDiffer ? ExitRefused : status;
}

int openSessionLine(const CliOptions& options, DeviceSession& session)
{
    // Known before the device is touched, not after the whole run.
    if (!options.traffic.empty()) {
        if (const std::string problem = platform::saveTargetProblem(options.traffic); !problem.empty()) {
            tell("Traffic", std::string(kUnableToSaveTraffic) + "\n" + problem);
            return ExitRefused;
        }
    }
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
    if (options.mode) controller.SetFirstIdentificationMode(session.link.SelectedCommMode());
    std::string message;
    if (!controller.IdentifyDevice(message)) {
        tell("Connect Device", message);
        return ExitRefused;
    }
    controller.SetSessionMode(SessionMode::smDevice);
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
