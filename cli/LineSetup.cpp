#include "cli/LineSetup.h"

#include "cli/SignalCleanup.h"
#include "definitions/IniFile.h"
#include "modbus/HeadlessModbus.h"
#include "modbus/PortSettingsFile.h"
#include "platform/NetworkPorts.h"
#include "platform/PortAccess.h"
#include "platform/PortNames.h"
#include "platform/WritableDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace cli {
namespace {

namespace fs = std::filesystem;

std::string canonical(const std::string& path)
{
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? std::string() : resolved.string();
}

// A ports folder of our own holding one link, for a device no COM number leads to.
int privatePortFor(const std::string& devicePath, std::string& error)
{
    std::error_code ignored;
    std::string folder = (fs::temp_directory_path(ignored) / "setwright-cli-ports-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        error = std::string("Unable to make a ports folder: ") + std::strerror(errno);
        return 0;
    }
    const std::string link = folder + "/COM1";
    // Gone when the tool ends, whichever way it ends.
    removeAtExit(link, folder);
    if (::symlink(devicePath.c_str(), link.c_str()) != 0) {
        error = std::string("Unable to make a ports folder: ") + std::strerror(errno);
        return 0;
    }
    ::setenv("SETWRIGHT_PORTS_DIR", folder.c_str(), 1);
    return 1;
}

// The digits of "COM5", "com5" or "5"; "" for a name that is no COM number.
std::string comDigits(const std::string& port)
{
    std::string number = port;
    if (number.size() > 3 && (number.rfind("COM", 0) == 0 || number.rfind("com", 0) == 0)) number = number.substr(3);
    return number.find_first_not_of("0123456789") == std::string::npos ? number : std::string();
}

}  // namespace

int resolvePort(const std::string& port, std::string& error)
{
    if (platform::looksLikeNetworkAddress(port)) {
        platform::NetworkAddress address;
        if (!platform::parseNetworkAddress(port, address, error)) return 0;
        return platform::networkPortNumber(port);
    }
    const std::string number = comDigits(port);
    if (!number.empty()) {
        const int n = number.size() <= 3 ? std::atoi(number.c_str()) : 0;
        if (n < 1 || n > platform::kMaxPortNumber) {
            error = "There is no port " + port + " (COM1 to COM255).";
            return 0;
        }
        return n;
    }
    const std::string wanted = canonical(port);
    if (wanted.empty()) {
        error = "Port " + port + " is not present.";
        return 0;
    }
    for (int n : platform::presentPorts())
        if (canonical(platform::devicePathForPort(n)) == wanted) return n;
    return privatePortFor(wanted, error);
}

std::string portNameAsGiven(const std::string& given, int portNumber)
{
    if (given.empty() || platform::looksLikeNetworkAddress(given) || !comDigits(given).empty())
        return platform::portDisplayName(portNumber);
    return given;
}

int openLine(const CliOptions& options, modbus::HeadlessModbus& link, std::string& error)
{
    const std::string settingsPath =
        options.settingsFile.empty() ? platform::windowSettingsFilePath() : options.settingsFile;
    // The window's Port Setup defaults, for whatever the settings file leaves out.
    modbus::PortSettings line = link.settings();
    line.speedIndex = modbus::kSpeedIndex9600;
    line.dataBitsIndex = 0;
    line.parityIndex = 0;
    line.stopBitsIndex = 0;
    line.protocol = modbus::ProtocolRtu;
    line.rtuTimeoutMs = 20;
    link.applySettings(line);
    IniFile settings;
    // A settings file asked for by name must be there: without it the line
    // would quietly be another one than the user meant.
    errno = 0;
    if (!settings.load(settingsPath) && !options.settingsFile.empty()) {
        // No errno: it opened, but it is no regular file of a settings file's size.
        const int reason = errno;
        error = "Unable to read the settings file " + settingsPath + ": " +
                (reason != 0 ? std::string(std::strerror(reason)) : std::string("not a regular file of text")) + ".";
        return ExitRefused;
    }
    // The port comes from the options below, or is opened from the file's once it is known to be there.
    line = modbus::ReadPortSettings(settings, link.settings());
    line.port = link.settings().port;
    // The options win over the file.
    line.combineRegisters = options.combine || line.combineRegisters;
    if (options.largestRequest) line.largestRequest = *options.largestRequest;
    if (options.speedIndex) line.speedIndex = *options.speedIndex;
    if (options.parityIndex) line.parityIndex = *options.parityIndex;
    if (options.dataBitsIndex) line.dataBitsIndex = *options.dataBitsIndex;
    if (options.stopBitsIndex) line.stopBitsIndex = *options.stopBitsIndex;
    if (options.protocol) line.protocol = *options.protocol != 0 ? modbus::ProtocolRtu : modbus::ProtocolAscii;
    if (options.address) line.slaveAddress = *options.address;
    if (options.mode) line.commMode = *options.mode == 4 ? modbus::ModeStandard : *options.mode;
    if (options.timeoutMs) line.responseTimeoutMs = *options.timeoutMs;
    if (options.tries) line.tries = *options.tries;
    link.applySettings(line);

    int port = 0;
    std::string portText = options.port;
    if (!options.port.empty()) {
        port = resolvePort(options.port, error);
        if (port == 0) return ExitRefused;
    } else {
        port = modbus::PortOfSettings(settings);
        if (port <= 0) {
            error = "No port: give --port (the settings file " + settingsPath + " names none).";
            return ExitUsage;
        }
        portText = platform::portDisplayName(port);
    }
    const std::string device = platform::devicePathForPort(port);
    const bool network = platform::isNetworkPort(port);
    std::error_code ignored;
    if (device.empty() || (!network && !fs::exists(device, ignored))) {
        error = "Port " + portText + " is not present.";
        return ExitRefused;
    }
    link.SelectPort(port);
    if (!link.ModThread()->IsPortOpen()) {
        const int reason = link.ModThread()->LastOpenError();
        if (network) {
            error = "Unable to open " + portText + ": " + link.ModThread()->LastOpenErrorText() + ".";
            return ExitRefused;
        }
        error = "Unable to open " + portText + " (" + device + "): " + std::strerror(reason);
        const std::string advice = platform::openFailureAdvice(device, reason);
        if (!advice.empty()) error += "\n" + advice;
        return ExitRefused;
    }
    return ExitSuccess;
}

void traceTraffic(modbus::HeadlessModbus& link)
{
    // The worker hands over the whole log of the running transaction; only what is new is printed.
    auto printed = std::make_shared<std::string>();
    auto lock = std::make_shared<std::mutex>();
    link.ModThread()->SetOnTraffic([printed, lock](const std::string& log) {
        std::lock_guard guard(*lock);
        std::string fresh;
        if (log.size() >= printed->size() && log.compare(0, printed->size(), *printed) == 0) {
            fresh = log.substr(printed->size());
        } else {
            std::fputs("\n", stderr);
            fresh = log;
        }
        *printed = log;
        for (char c : fresh)
            if (c != '\r') std::fputc(c, stderr);
        std::fflush(stderr);
    });
}

}  // namespace cli
