// The configuration: read from the device into a file, written from a file to
// the device, made from a model's defaults, exported as a table.
#include "cli/ChangedWrite.h"
#include "cli/Commands.h"
#include "cli/DeviceSession.h"
#include "cli/DifferenceTable.h"
#include "cli/SignalCleanup.h"
#include "controller/ConfigurationCheck.h"
#include "controller/ChangeLog.h"
#include "controller/WriteVerification.h"
#include "controller/ValueOrigins.h"
#include "platform/AtomicFile.h"
#include "platform/MessageSeam.h"
#include "report/ReportPages.h"

#include <cctype>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace cli {
namespace {

constexpr const char* kCommunicationError = "Error during communication. Please retry the operation.";

// The transfer's result as the progress window shows it: the error log's path.
std::string resultText(const DataController& controller)
{
    return controller.ProgressDialog() ? controller.ProgressDialog()->TitleText() : std::string();
}

bool hasSuffix(const std::string& path, const char* suffix)
{
    const std::string s = suffix;
    if (path.size() < s.size()) return false;
    std::string tail = path.substr(path.size() - s.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == s;
}

// "03:07:00" or "030700" as the version text "03:07:00"; "" when it is neither.
std::string versionText(const std::string& version)
{
    std::string digits;
    for (char c : version)
        if (c != ':') digits += c;
    if (digits.size() != 6 || digits.find_first_not_of("0123456789") != std::string::npos) return {};
    return digits.substr(0, 2) + ":" + digits.substr(2, 2) + ":" + digits.substr(4, 2);
}

// "EL-TA", "EL,TA" or "-EL-TA" as the option suffix "-EL-TA".
std::string optionSuffix(const std::string& options)
{
    std::string suffix;
    std::string token;
    for (std::size_t i = 0; i <= options.size(); ++i) {
        const char c = i < options.size() ? options[i] : '-';
        if (c == '-' || c == ',' || c == ' ') {
            if (!token.empty()) suffix += "-" + token;
            token.clear();
        } else {
            token += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return suffix;
}

constexpr const char* kUnableToSave = "Unable to save configuration.";

// The outcome of a save to `path`, with errno telling why it failed.
int savedOrWhy(bool saved, const std::string& path)
{
    if (!saved) {
        const int reason = errno;
        tell("", std::string(kUnableToSave) + "\n" + platform::saveFailureText(path, reason));
        return ExitRefused;
    }
    std::fprintf(stderr, "Saved configuration to %s.\n", path.c_str());
    return ExitSuccess;
}

int saveTo(DataController& controller, const std::string& path, char separator)
{
    return savedOrWhy(controller.saveConfiguration(path, separator), path);
}

// An export to "-" goes to standard output, for a pipe.
int exportTo(DataController& controller, const std::string& path, char separator, bool captions)
{
    if (path != "-")
        return savedOrWhy(captions ? controller.saveReadableExport(path, separator)
                                   : controller.saveConfiguration(path, separator),
                          path);
    std::fflush(stdout);
    const std::string text = captions ? controller.readableExportText(separator) : controller.configurationText(separator);
    if (!platform::writeAll(STDOUT_FILENO, text)) {
        const int reason = errno;
        tell("", std::string(kUnableToSave) + "\n" + platform::saveFailureText("standard output", reason));
        return ExitRefused;
    }
    return ExitSuccess;
}

constexpr const char* kUnableToReport = "Unable to save the report.";

// The as-left report of the configuration as it stands; "-" is standard output.
int reportTo(DataController& controller, const CliOptions& options)
{
    controller.device.setCompanyName(options.company);
    controller.device.setDeviceLocation(options.location);
    const report::ReportContent content = report::reportOf(controller);
    const std::string& path = options.pdf;
    if (path == "-") {
        std::fflush(stdout);
        if (platform::writeAll(STDOUT_FILENO, report::reportPdfBytes(content))) return ExitSuccess;
        const int reason = errno;
        tell("", std::string(kUnableToReport) + "\n" + platform::saveFailureText("standard output", reason));
        return ExitRefused;
    }
    if (!report::writeReportPdf(content, path)) {
        const int reason = errno;
        tell("", std::string(kUnableToReport) + "\n" + platform::saveFailureText(path, reason));
        return ExitRefused;
    }
    std::fprintf(stderr, "Saved report to %s.\n", path.c_str());
    return ExitSuccess;
}

// The device's menus as "13 (Flowmeter), 15 (Analog Output)".
std::string menuList(const Device& device)
{
    std::string list;
    for (const auto& [number, title] : device.menuTitles)
        list += (list.empty() ? "" : ", ") + std::to_string(number) + " (" + title + ")";
    return list;
}

// The options of `wanted` ("-EL-ZZ") that `offered` ("EG-EL-TA") lacks, as "ZZ, QQ".
std::string optionsNotOffered(const std::string& wanted, const std::string& offered)
{
    std::vector<std::string> codes;
    for (std::size_t start = 0; start <= offered.size();) {
        const auto dash = std::min(offered.find('-', start), offered.size());
        if (dash > start) codes.push_back(offered.substr(start, dash - start));
        start = dash + 1;
    }
    std::string missing;
    for (std::size_t start = 0; start <= wanted.size();) {
        const auto dash = std::min(wanted.find('-', start), wanted.size());
        const std::string code = wanted.substr(start, dash - start);
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
            missing += (missing.empty() ? "" : ", ") + code;
        start = dash + 1;
    }
    return missing;
}

// What the write would send that the file did not hold as it spells it: a
// value outside what its parameter takes refuses the file, a default for a
// setting the file lacks or a shortened text is sent only when the user
// agrees. A value that does not read is never sent: there is nothing to ask.
int acceptFindings(const DataController& controller, const std::string& loadMessage, const std::vector<int>& menus)
{
    const configcheck::LoadReport sent = configcheck::sentByWrite(controller.files().lastLoad(), menus);
    configcheck::LoadReport asked = sent;
    asked.refused.clear();
    asked.unreadable.clear();
    // The question names what it asks about; the load's own words say the rest.
    const std::string loaded = sent.refused.empty() && !asked.empty()
                                   ? loadMessage.substr(0, loadMessage.find("\r\n\r\n"))
                                   : loadMessage;
    if (!controller.files().lastLoad().empty() || loaded.find("different firmware") != std::string::npos) tell("", loaded);
    if (!sent.refused.empty()) {
        tell("", "Nothing was written to the device.");
        return ExitRefused;
    }
    if (asked.empty()) return ExitSuccess;
    const std::string question = "The device would get values that are not in the file:\r\n" +
                                 configcheck::findingsText(asked, true) + "\r\nDo you want to write them?";
    if (platform::showMessage({"Write to device", question, platform::MessageIcon::Warning,
                               platform::MessageButtons::YesNo}) != platform::MessageAnswer::Yes)
        return ExitRefused;
    return ExitSuccess;
}

}  // namespace

int runRead(const CliOptions& options)
{
    if ((options.out.empty() && options.pdf.empty()) || !options.arguments.empty()) {
        tell("", "read needs --out FILE.kvc, --pdf REPORT.pdf or both");
        return ExitUsage;
    }
    // Known before the device is read, not after the whole readout.
    for (const std::string& target : {options.out, options.pdf}) {
        if (target.empty() || target == "-") continue;
        if (const std::string problem = platform::saveTargetProblem(target); !problem.empty()) {
            tell("", std::string(target == options.out ? kUnableToSave : kUnableToReport) + "\n" + problem);
            return ExitRefused;
        }
    }
    if (!options.menus.empty()) {
        // The file holds every menu: the unread ones would carry the model's
        // defaults, and writing that file back would put them into the device.
        tell("", "read saves the whole configuration; --menus is for write only");
        return ExitUsage;
    }
    DeviceSession session;
    if (const int status = connectDevice(options, session); status != ExitSuccess) return status;
    DataController& controller = session.controller;
    std::string message;
    bool read = false;
    {
        GracefulStop stoppable;
        read = controller.ReadConfiguration(message, {}, true);
    }
    if (stopSignal() != 0) {
        // Half a configuration saved would be taken for the device's.
        tell("Read Device", "Interrupted: the read stopped before its end; nothing was saved.");
        return ExitRefused;
    }
    if (!read) {
        tell("Read Device", message.empty() ? kCommunicationError : message);
        return ExitRefused;
    }
    const bool complete = message.empty();
    if (!options.pdf.empty()) {
        if (const int status = reportTo(controller, options); status != ExitSuccess) return status;
    }
    if (options.out.empty()) {
        if (!complete) tell("Read Device", message);
        return complete ? ExitSuccess : ExitFailedParameters;
    }
    std::error_code ignored;
    if (!complete && std::filesystem::exists(options.out, ignored) &&
        platform::showMessage({"Read Device",
                               options.out + " already exists. Some parameters could not be read, so the new file "
                                             "would not hold the device's values for them.\r\nDo you want to "
                                             "replace it?",
                               platform::MessageIcon::Warning,
                               platform::MessageButtons::YesNo}) != platform::MessageAnswer::Yes) {
        tell("Read Device", message);
        tell("", "The configuration was not saved; " + options.out + " is as it was.");
        return ExitFailedParameters;
    }
    if (const int status = saveTo(controller, options.out, '='); status != ExitSuccess) return status;
    if (const auto notRead = controller.NotReadParameters(); !notRead.empty()) {
        std::string names;
        for (const Parameter* parameter : notRead) names += (names.empty() ? "" : ", ") + parameter->getName();
        tell("", "Not read from the device: " + names + ". The file lists them under [" +
                     controller::kNotReadSection + "]; a write leaves them as they are on the device.");
    }
    if (!complete) {
        // What did arrive is saved; the log names what did not.
        tell("Read Device", message);
        return ExitFailedParameters;
    }
    return ExitSuccess;
}

int runWrite(const CliOptions& options)
{
    if (options.arguments.size() != 1) {
        tell("", "write needs the configuration file: write --port P FILE.kvc");
        return ExitUsage;
    }
    const std::string& file = options.arguments[0];
    if (options.dryRun && !options.changedOnly) {
        tell("", "--dry-run prints what a write with --changed-only would send: give both");
        return ExitUsage;
    }
    DeviceSession session;
    if (const int status = connectDevice(options, session); status != ExitSuccess) return status;
    DataController& controller = session.controller;
    for (const int menu : options.menus) {
        if (controller.device.menuTitles.count(menu) != 0) continue;
        tell("", controller.device.getModel() + " has no menu " + std::to_string(menu) + "; its menus are " +
                     menuList(controller.device) + ".");
        return ExitUsage;
    }
    std::string message;
    if (!controller.loadConfiguration(file, false, message)) {
        tell("", message);
        return ExitRefused;
    }
    if (const int status = acceptFindings(controller, message, options.menus); status != ExitSuccess) return status;
    controller.ChooseFileDefaults(options.menus);
    // Named before the write: a read-back replaces the defaults that stand for them.
    const std::vector<configcheck::Finding> unreadable = controller::unreadableLeftByWrite(controller, options.menus);
    if (options.dryRun) {
        controller.TakeWriteStateFromValues();
        return printWritePlan(options, controller, file);
    }
    if (platform::showMessage({"Write to device",
                               controller::writeQuestion(controller.CountLeftByWrite(options.menus), unreadable),
                               platform::MessageIcon::Question,
                               platform::MessageButtons::OkCancel}) != platform::MessageAnswer::Ok)
        return ExitRefused;
    controller.TakeWriteStateFromValues();
    changelog::Recorder changes(controller, "command line");
    changes.setPortName(session.portName);
    verify::Outcome outcome;
    changedonly::WritePlan plan;
    {
        GracefulStop stoppable;
        if (options.changedOnly) {
            if (const std::optional<int> status = planChangedWrite(options, controller, plan)) {
                if (*status != ExitSuccess || unreadable.empty()) return *status;
                tell("", controller::unreadableNotWrittenText(unreadable));
                return ExitFailedParameters;
            }
        }
        if (options.changedOnly && options.verify) {
            outcome = changedonly::writePlanReadingBack(controller, plan, true, options.menus);
            changes.readBack(outcome);
        } else if (options.changedOnly) {
            outcome.started = changedonly::writePlan(controller, plan, outcome.writeMessage, true, options.menus);
        } else if (options.verify) {
            outcome = verify::writeAndReadBack(controller, options.menus, true);
            changes.readBack(outcome);
        } else {
            outcome.started = controller.WriteConfiguration(outcome.writeMessage, options.menus, true);
        }
    }
    message = outcome.writeMessage;
    if (stopSignal() != 0 && outcome.started) {
        if (!changes.allLogged())
            tell("", "The change log " + changelog::pathFor(controller.device) + " could not be written.");
        // What reached the device before the stop is in the change log; the rest was not sent.
        tell("Write Device", "Interrupted: " + (message.empty() ? std::string("the write stopped.") : message) +
                                 "\nThe values sent before the stop are in the change log " +
                                 changelog::pathFor(controller.device) + "; the others were not sent.");
        return ExitRefused;
    }
    if (!outcome.started) {
        tell("Write Device", message.empty() ? kCommunicationError : message);
        return ExitRefused;
    }
    if (!changes.allLogged()) tell("", "The change log " + changelog::pathFor(controller.device) + " could not be written.");
    const bool writeFailed = !message.empty();
    if (writeFailed) {
        tell("Write Device", kCommunicationError);
        tell("", " Status: " + message);
        const std::string result = options.verify ? outcome.writeResult : resultText(controller);
        if (!result.empty() && result != message) tell("", result);
        if (!outcome.notWritten.empty()) tell("", verify::notWrittenText(outcome));
    } else if (!unreadable.empty()) {
        std::fputs(" Status: not every value of the file was written to the device.\n", stderr);
    } else if (options.changedOnly) {
        const std::size_t count = plan.writes.size();
        std::fprintf(stderr, " Status: the %zu %s that differed from the device %s written correctly.\n", count,
                     count == 1 ? "value" : "values", count == 1 ? "was" : "were");
    } else {
        std::fputs(" Status: values were written correctly to the device.\n", stderr);
    }
    // The file's values that did not read are left out of the write like values that failed.
    if (!unreadable.empty()) tell("", controller::unreadableNotWrittenText(unreadable));
    const bool incomplete = writeFailed || !unreadable.empty();
    if (!options.verify) return incomplete ? ExitFailedParameters : ExitSuccess;
    if (!outcome.differences.empty())
        std::fputs(terminalTable(outcome.differences, "", "", "Written", "Read back").c_str(), stdout);
    if (!outcome.differences.empty() || !outcome.readMessage.empty()) {
        tell("Read back", verify::readBackText(outcome));
        return ExitFailedParameters;
    }
    // In the messages' words, as a line of this program's output.
    std::string readBack = verify::readBackText(outcome);
    readBack.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(readBack.front())));
    std::fputs((" Read back: " + readBack + "\n").c_str(), stderr);
    if (writeFailed) std::fputs((" " + verify::countText(outcome) + "\n").c_str(), stderr);
    return incomplete ? ExitFailedParameters : ExitSuccess;
}

int runNew(const CliOptions& options)
{
    const std::string version = versionText(options.version);
    if (options.model.empty() || version.empty() || options.out.empty()) {
        tell("", "new needs --model M --firmware NN:NN:NN --out FILE.kvc");
        return ExitUsage;
    }
    DataController controller;
    const std::string key = controller.FindModelKeyById(options.model);
    if (key.empty()) {
        tell("", "The model library has no model " + options.model + ".");
        return ExitRefused;
    }
    std::string digits = version;
    digits.erase(std::remove(digits.begin(), digits.end(), ':'), digits.end());
    const std::vector<std::string> versions = controller.ListFirmwareVersions(key);
    const auto offers = [&](const std::string& v) { return v == digits || v == version; };
    if (std::none_of(versions.begin(), versions.end(), offers)) {
        std::string offered;
        for (const auto& v : versions) offered += (offered.empty() ? "" : ", ") + v;
        tell("", "The model library has no firmware " + version + " for " + options.model + " (it has " + offered +
                     ").");
        return ExitRefused;
    }
    // As the offline configuration dialog and the window's model set-up leave the device record.
    std::string suffix = optionSuffix(options.options);
    // The ticket printer model carries its printer whatever was asked, as the window's new configuration
    // ticks it: without it in the type, the file would load as another build of the model than it was made as.
    const std::int32_t modelCode = Device::modelCodeOfName(options.model);
    if (modelCode == Device::kTicketPrinterModelCode && (suffix + "-").find("-ZP-") == std::string::npos)
        suffix += "-ZP";
    Device& device = controller.device;
    device.setModel(options.model);
    device.setModelCode(modelCode);
    device.setTypeDesignation(key + suffix);
    device.setVersionText(version);
    device.setOptions(suffix);
    device.setSerialNumber(0);
    controller.SetSessionMode(SessionMode::smOffline);
    std::string message;
    if (!controller.LoadModelDefinition(device.model, device.typeDesignation, digits, message)) {
        tell("", message);
        return ExitRefused;
    }
    // An option the model cannot carry would make a file no device of it matches.
    if (const std::string missing = optionsNotOffered(suffix, controller.fileManager.getFlags()); !missing.empty()) {
        const std::string offered = optionsNotOffered(controller.fileManager.getFlags(), "");
        tell("", options.model + " has no option " + missing + "; its options are " +
                     (offered.empty() ? std::string("none") : offered) + ".");
        return ExitRefused;
    }
    // The model's default configuration, the user's saved one where there is one; one that does not load
    // leaves the model's own defaults, and the user hears so.
    if (!controller.loadDefaultConfiguration())
        tell("", "The model's default configuration " + controller.defaultConfigurationPath() +
                     " could not be loaded; the file holds the model's own defaults.");
    return saveTo(controller, options.out, '=');
}

int runExport(const CliOptions& options)
{
    const bool toCsv = !options.csv.empty();
    const bool toTxt = !options.txt.empty();
    const bool toPdf = !options.pdf.empty();
    if (options.arguments.size() != 1 || int(toCsv) + int(toTxt) + int(toPdf) != 1) {
        tell("", "export needs the configuration file and one of --csv OUT, --txt OUT, --pdf OUT");
        return ExitUsage;
    }
    if (!hasSuffix(options.arguments[0], ".kvc") && !hasSuffix(options.arguments[0], ".ini")) {
        tell("", "Not a valid configuration file.");
        return ExitRefused;
    }
    DataController controller;
    controller.SetSessionMode(SessionMode::smOffline);
    std::string message;
    if (!controller.loadConfiguration(options.arguments[0], false, message)) {
        tell("", message);
        return ExitRefused;
    }
    // An export stands for the file: a value it would show that the file does not hold is named, and
    // shown only when the user agrees.
    if (!controller.files().lastLoad().empty()) {
        tell("", message);
        // The load's own message leaves out the parameters the file lacks; the question must name them.
        if (!controller.files().lastLoad().missing.empty()) tell("", configcheck::missingText(controller.files().lastLoad().missing));
        if (platform::showMessage({"Export", "The export would show values that are not in the file as written.\r\n"
                                             "Do you want to export them?",
                                   platform::MessageIcon::Warning,
                                   platform::MessageButtons::YesNo}) != platform::MessageAnswer::Yes)
            return ExitRefused;
    }
    if (toPdf) return reportTo(controller, options);
    controller.device.setCompanyName(options.company);
    controller.device.setDeviceLocation(options.location);
    return toCsv ? exportTo(controller, options.csv, ';', options.captions)
                 : exportTo(controller, options.txt, '\t', options.captions);
}

}  // namespace cli
