// The configuration-file commands; the handlers of the window's tool bar forward here.
#include "app/ConfigurationFileCommands.h"

#include "app/Configform.h"
#include "app/ConfigurationFileRequest.h"
#include "app/RecentFiles.h"
#include "app/ReportHeaderTexts.h"
#include "dialogs/PrinterChoice.h"
#include "dialogs/Saveform.h"
#include "pages/Tabviewclass.h"
#include "platform/AtomicFile.h"
#include "platform/MessageSeam.h"
#include "platform/ProgramDirectory.h"
#include "platform/StartOptions.h"
#include "report/ReportPages.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <cerrno>

namespace app {
namespace {

void tell(const std::string& text) { platform::showMessage({"Setwright", text}); }

bool yes(const std::string& title, const std::string& text, platform::MessageIcon icon)
{
    return platform::showMessage({title, text, icon, platform::MessageButtons::YesNo}) == platform::MessageAnswer::Yes;
}

}  // namespace

ConfigurationFileCommands::ConfigurationFileCommands(TEConfigForm& window) : window_(window) {}

void ConfigurationFileCommands::load() { loadAsked({}); }

void ConfigurationFileCommands::loadFile(const std::string& file)
{
    if (!file.empty()) loadAsked(file);
}

bool ConfigurationFileCommands::stillThere(const std::string& file)
{
    const std::string gone = recentFileGoneText(file);
    if (gone.empty()) return true;
    const bool forgotten = forgetRecentFile(window_.settingsFileName, file);
    platform::showMessage({"Load configuration",
                           gone + (forgotten ? "\r\nIt was taken off the list of recent configurations." : ""),
                           platform::MessageIcon::Warning, platform::MessageButtons::Ok});
    return false;
}

void ConfigurationFileCommands::loadAsked(const std::string& given)
{
    DataController& controller = window_.dataController;
    SessionState& session = window_.session();
    // Nothing to ask about a file that cannot be loaded.
    if (!given.empty() && !stillThere(given)) return;
    platform::FileRequest OpenDialog1 = configurationToOpen("Load Unit Values from file...");
    OpenDialog1.recentFiles = recentFiles(window_.settingsFileName);
    if (session.busy) {
        session.runtimeRefreshActive = false;
        controller.transfer().requestCancel();
    }
    // Edits not yet saved or written are not replaced without asking, as every other command asks.
    if (session.configChanged &&
        platform::showMessage({"Load configuration",
                               "The current configuration was not saved and will be lost. Load anyway?\r\n",
                               platform::MessageIcon::Warning, platform::MessageButtons::OkCancel}) !=
            platform::MessageAnswer::Ok)
        return;
    const std::string file = given.empty() ? platform::chooseFile(OpenDialog1) : given;
    if (file.empty()) return;
    // The dialog's recent files may name one gone since.
    if (given.empty() && !stillThere(file)) return;

    std::string message;
    bool loaded = false;
    if (session.sessionMode == SessionMode::smNone) {
        // The file says which model to set up; it is set up in a fresh controller.
        window_.ResetController();
        if (controller.loadConfiguration(file, false, message)) {
            window_.finishModelSetUp(SessionMode::smOffline);
            controller.SetSessionMode(SessionMode::smOffline);
            controller.device.setSerialNumber(0);
            window_.UpdateCommandStates();
            window_.BuildPages();
            session.configChanged = false;
            window_.selectFirstOperationalPage();
            loaded = true;
        } else {
            window_.ResetController();
            session.modelReady = false;
        }
    } else {
        // One step of the history: Undo puts back the configuration the file replaced.
        const std::string name = QFileInfo(QString::fromStdString(file)).fileName().toStdString();
        const controller::EditRecorder step(controller, "load of " + name);
        if (controller.loadConfiguration(file, false, message)) {
            window_.UpdateCommandStates();
            window_.BuildPages();
            // The values came from a file: in a device session they still have to be written.
            session.configChanged = session.sessionMode == SessionMode::smDevice;
            loaded = true;
        }
    }
    session.runtimeRefreshActive = false;
    window_.UpdateIdentification();
    // Not worth a message of its own: a list that cannot be kept only misses this file.
    if (loaded) static_cast<void>(rememberRecentFile(window_.settingsFileName, file));
    tell(message);
}

void ConfigurationFileCommands::save()
{
    const ReportHeaderTexts remembered = rememberedReportHeaderTexts(window_.settingsFileName);
    choice_.exportCompanyName = remembered.company;
    choice_.exportDeviceLocation = remembered.location;
    choice_.exportWithCaptions = false;
    TSaveExportForm dialog(&window_, &choice_.exportDeviceLocation, &choice_.exportCompanyName, &choice_.SaveDialog1,
                           [this] { saveChosen(); }, &choice_.exportWithCaptions, [this] { printReport(); });
    dialog.exec();
    if (dialog.headerTextsUsed())
        rememberReportHeaderTexts(window_.settingsFileName, {choice_.exportCompanyName, choice_.exportDeviceLocation});
}

void ConfigurationFileCommands::saveChosen()
{
    DataController& controller = window_.dataController;
    SessionState& session = window_.session();
    Device& device = controller.device;
    platform::FileRequest& dialog = choice_.SaveDialog1;
    if (device.getSerialNumber() != -1 && device.getSerialNumber() != 0)
        dialog.fileName = "s-n" + device.getSerialText();
    char separator = '=';
    if (dialog.defaultSuffix == "txt") separator = '\t';
    if (dialog.defaultSuffix == "csv") separator = ';';
    device.setCompanyName(choice_.exportCompanyName);
    device.setDeviceLocation(choice_.exportDeviceLocation);
    dialog.mode = platform::FileRequest::Mode::Save;
    dialog.title = dialog.defaultSuffix == "pdf" ? "Save report to file..." : "Save Unit Values to file...";
    dialog.overwritePrompt = true;
    const std::string file = platform::chooseFile(dialog);
    if (file.empty()) return;
    if (dialog.defaultSuffix == "pdf") {
        // A report is read, never loaded back: the edits stay unsaved.
        if (report::writeReportPdf(report::reportOf(controller), file))
            tell("Saved report.");
        else
            tell("Unable to save the report.\r\n" + platform::saveFailureText(file, errno));
        return;
    }
    const bool saved = separator != '=' && choice_.exportWithCaptions ? controller.saveReadableExport(file, separator)
                                                                      : controller.saveConfiguration(file, separator);
    if (saved) {
        // Only a configuration file can be loaded back; an export leaves the edits unsaved.
        if (separator == '=') {
            session.configChanged = false;
            static_cast<void>(rememberRecentFile(window_.settingsFileName, file));
        }
        window_.UpdateIdentification();
        tell("Saved configuration.");
    } else {
        tell("Unable to save configuration.\r\n" + platform::saveFailureText(file, errno));
    }
}

void ConfigurationFileCommands::printReport()
{
    DataController& controller = window_.dataController;
    Device& device = controller.device;
    device.setCompanyName(choice_.exportCompanyName);
    device.setDeviceLocation(choice_.exportDeviceLocation);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Setwright report");
    if (!dialogs::choosePrinter(printer, &window_)) return;
    // A printer that refuses the job leaves the painter inactive or ends in an error state.
    if (report::paintReport(report::reportOf(controller), printer) && printer.printerState() != QPrinter::Error)
        tell("Report sent to the printer.");
    else
        tell("Unable to print the report.");
}

void ConfigurationFileCommands::loadFactoryDefaults()
{
    DataController& controller = window_.dataController;
    if (!yes("Reload factory defaults", "Are you sure?\r\nYour current configuration will be lost.",
             platform::MessageIcon::Warning))
        return;
    {
        const controller::EditRecorder loaded(controller, "factory defaults");
        // Asked for: a write sends them, read or not.
        controller.resetToDefaults(true);
        window_.BuildPages();
    }
    tell("Loaded factory default configuration for this model.");
}

void ConfigurationFileCommands::loadDefault()
{
    DataController& controller = window_.dataController;
    SessionState& session = window_.session();
    if (session.sessionMode == SessionMode::smNone) return;
    if (!yes("Default configuration",
             "Load the default configuration for this model?\r\nYour current configuration will be lost.",
             platform::MessageIcon::Question))
        return;
    const controller::EditRecorder loaded(controller, "default configuration");
    if (controller.loadDefaultConfiguration(true)) {
        window_.BuildPages();
        tell("Loaded default configuration for this model.");
    } else {
        tell("Unable to load default configuration for this model.");
    }
}

void ConfigurationFileCommands::saveAsDefault()
{
    DataController& controller = window_.dataController;
    SessionState& session = window_.session();
    if (!yes("Default configuration",
             "Save current configuration as default configuration for this model?\r\nThis configuration will be loaded "
             "after model selection and restored when you press the \"Default Config.\" button.",
             platform::MessageIcon::Question))
        return;
    if (controller.saveDefaultConfiguration()) {
        session.configChanged = false;
        window_.UpdateIdentification();
        // The controls' tooltips name the default configuration's values.
        for (TabView* page : window_.pages()) page->ScheduleNotReadMarks();
        tell("Saved new default configuration for this model.");
    } else {
        const int reason = errno;
        tell("Unable to save default configuration for this model.\r\n" +
             platform::saveFailureText(controller.defaultConfigurationPath(), reason));
    }
}

void ConfigurationFileCommands::openFromCommandLine(const std::vector<std::string>& arguments)
{
    DataController& controller = window_.dataController;
    SessionState& session = window_.session();
    const platform::StartOptions options =
        platform::parseStartOptions(arguments, platform::programDirectory(), QDir::currentPath().toStdString());
    if (options.passCode) controller.SetPassCode(*options.passCode);
    if (!options.configurationFile || session.commandLineConfigLoaded) return;

    // Read once for the model it names (no model is set up yet), and once
    // more after the set-up, which is what gives the values a place to go.
    const std::string& file = *options.configurationFile;
    std::string message;
    if (!controller.loadConfiguration(file, true, message)) {
        // Nothing to set up: the start goes on without a configuration, as when no file was named.
        tell(message + "\r\n" + file);
        return;
    }
    session.commandLineConfigLoaded = true;
    if (window_.SetUpModel(SessionMode::smOffline, controller.device.getModel()) &&
        controller.loadConfiguration(file, true, message)) {
        controller.SetSessionMode(SessionMode::smOffline);
        controller.device.setSerialNumber(0);
        window_.BuildPages();
        window_.selectFirstOperationalPage();
        // A file that opens as it should says nothing; one whose values did not all load says which.
        if (!configcheck::findingsText(controller.files().lastLoad(), false).empty()) tell(message);
        static_cast<void>(rememberRecentFile(window_.settingsFileName, file));
    } else {
        session.commandLineConfigLoaded = false;
        session.sessionMode = SessionMode::smNone;
        session.modelReady = false;
        window_.ResetController();
        window_.ResetNavigation();
    }
}

}  // namespace app
