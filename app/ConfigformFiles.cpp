// The configuration-file commands: load, save or export, the model's default
// configuration and factory defaults, and a file named on the command line.
#include "app/Configform.h"

#include "app/ConfigurationFileRequest.h"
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
#include <QPrinter>

#include <cerrno>

namespace {

void tell(const std::string& text) { platform::showMessage({"Setwright", text}); }

bool yes(const std::string& title, const std::string& text, platform::MessageIcon icon)
{
    return platform::showMessage({title, text, icon, platform::MessageButtons::YesNo}) == platform::MessageAnswer::Yes;
}

}  // namespace

void TEConfigForm::btnLoadConfigurationClick()
{
    const platform::FileRequest OpenDialog1 = app::configurationToOpen("Load Unit Values from file...");
    if (busy) {
        runtimeRefreshActive = false;
        dataController.transfer().requestCancel();
    }
    // Edits not yet saved or written are not replaced without asking, as every other command asks.
    if (configChanged &&
        platform::showMessage({"Load configuration",
                               "The current configuration was not saved and will be lost. Load anyway?\r\n",
                               platform::MessageIcon::Warning, platform::MessageButtons::OkCancel}) !=
            platform::MessageAnswer::Ok)
        return;
    const std::string file = platform::chooseFile(OpenDialog1);
    if (file.empty()) return;

    std::string message;
    if (sessionMode == SessionMode::smNone) {
        // The file says which model to set up; it is set up in a fresh controller.
        ResetController();
        if (dataController.loadConfiguration(file, false, message)) {
            finishModelSetUp(SessionMode::smOffline);
            dataController.SetSessionMode(SessionMode::smOffline);
            dataController.device.setSerialNumber(0);
            UpdateCommandStates();
            BuildPages();
            configChanged = false;
            selectFirstOperationalPage();
        } else {
            ResetController();
            modelReady = false;
        }
    } else if (dataController.loadConfiguration(file, false, message)) {
        UpdateCommandStates();
        BuildPages();
        // The values came from a file: in a device session they still have to be written.
        configChanged = sessionMode == SessionMode::smDevice;
    }
    runtimeRefreshActive = false;
    UpdateIdentification();
    tell(message);
}

void TEConfigForm::btnSaveConfigurationClick()
{
    const app::ReportHeaderTexts remembered = app::rememberedReportHeaderTexts(settingsFileName);
    exportCompanyName = remembered.company;
    exportDeviceLocation = remembered.location;
    exportWithCaptions = false;
    TSaveExportForm dialog(this, &exportDeviceLocation, &exportCompanyName, &SaveDialog1,
                           [this] { SaveConfigButtonClick(); }, &exportWithCaptions, [this] { PrintReport(); });
    dialog.exec();
    if (dialog.headerTextsUsed())
        app::rememberReportHeaderTexts(settingsFileName, {exportCompanyName, exportDeviceLocation});
}

void TEConfigForm::SaveConfigButtonClick()
{
    Device& device = dataController.device;
    if (device.getSerialNumber() != -1 && device.getSerialNumber() != 0)
        SaveDialog1.fileName = "s-n" + device.getSerialText();
    char separator = '=';
    if (SaveDialog1.defaultSuffix == "txt") separator = '\t';
    if (SaveDialog1.defaultSuffix == "csv") separator = ';';
    device.setCompanyName(exportCompanyName);
    device.setDeviceLocation(exportDeviceLocation);
    SaveDialog1.mode = platform::FileRequest::Mode::Save;
    SaveDialog1.title = SaveDialog1.defaultSuffix == "pdf" ? "Save report to file..." : "Save Unit Values to file...";
    SaveDialog1.overwritePrompt = true;
    const std::string file = platform::chooseFile(SaveDialog1);
    if (file.empty()) return;
    if (SaveDialog1.defaultSuffix == "pdf") {
        // A report is read, never loaded back: the edits stay unsaved.
        if (report::writeReportPdf(report::reportOf(dataController), file))
            tell("Saved report.");
        else
            tell("Unable to save the report.\r\n" + platform::saveFailureText(file, errno));
        return;
    }
    const bool saved = separator != '=' && exportWithCaptions ? dataController.saveReadableExport(file, separator)
                                                               : dataController.saveConfiguration(file, separator);
    if (saved) {
        // Only a configuration file can be loaded back; an export leaves the edits unsaved.
        if (separator == '=') configChanged = false;
        UpdateIdentification();
        tell("Saved configuration.");
    } else {
        tell("Unable to save configuration.\r\n" + platform::saveFailureText(file, errno));
    }
}

void TEConfigForm::PrintReport()
{
    Device& device = dataController.device;
    device.setCompanyName(exportCompanyName);
    device.setDeviceLocation(exportDeviceLocation);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Setwright report");
    if (!dialogs::choosePrinter(printer, this)) return;
    // A printer that refuses the job leaves the painter inactive or ends in an error state.
    if (report::paintReport(report::reportOf(dataController), printer) && printer.printerState() != QPrinter::Error)
        tell("Report sent to the printer.");
    else
        tell("Unable to print the report.");
}

void TEConfigForm::btnFactoryConfigurationClick()
{
    if (!yes("Reload factory defaults", "Are you sure?\r\nYour current configuration will be lost.",
             platform::MessageIcon::Warning))
        return;
    // Asked for: a write sends them, read or not.
    dataController.resetToDefaults(true);
    BuildPages();
    tell("Loaded factory default configuration for this model.");
}

void TEConfigForm::btnLoadDefaultConfigClick()
{
    if (sessionMode == SessionMode::smNone) return;
    if (!yes("Default configuration",
             "Load the default configuration for this model?\r\nYour current configuration will be lost.",
             platform::MessageIcon::Question))
        return;
    if (dataController.loadDefaultConfiguration(true)) {
        BuildPages();
        tell("Loaded default configuration for this model.");
    } else {
        tell("Unable to load default configuration for this model.");
    }
}

void TEConfigForm::btnSaveDefaultConfigClick()
{
    if (!yes("Default configuration",
             "Save current configuration as default configuration for this model?\r\nThis configuration will be loaded "
             "after model selection and restored when you press the \"Default Config.\" button.",
             platform::MessageIcon::Question))
        return;
    if (dataController.saveDefaultConfiguration()) {
        configChanged = false;
        UpdateIdentification();
        // The controls' tooltips name the default configuration's values.
        for (TabView* page : pages) page->ScheduleNotReadMarks();
        tell("Saved new default configuration for this model.");
    } else {
        const int reason = errno;
        tell("Unable to save default configuration for this model.\r\n" +
             platform::saveFailureText(dataController.defaultConfigurationPath(), reason));
    }
}

void TEConfigForm::ProcessCommandLine(const std::vector<std::string>& arguments)
{
    const platform::StartOptions options =
        platform::parseStartOptions(arguments, platform::programDirectory(), QDir::currentPath().toStdString());
    if (options.passCode) dataController.SetPassCode(*options.passCode);
    if (!options.configurationFile || commandLineConfigLoaded) return;

    // Read once for the model it names (no model is set up yet), and once
    // more after the set-up, which is what gives the values a place to go.
    const std::string& file = *options.configurationFile;
    std::string message;
    if (!dataController.loadConfiguration(file, true, message)) {
        // Nothing to set up: the start goes on without a configuration, as when no file was named.
        tell(message + "\r\n" + file);
        return;
    }
    commandLineConfigLoaded = true;
    if (SetUpModel(SessionMode::smOffline, dataController.device.getModel()) &&
        dataController.loadConfiguration(file, true, message)) {
        dataController.SetSessionMode(SessionMode::smOffline);
        dataController.device.setSerialNumber(0);
        BuildPages();
        selectFirstOperationalPage();
        // A file that opens as it should says nothing; one whose values did not all load says which.
        if (!configcheck::findingsText(dataController.files().lastLoad(), false).empty()) tell(message);
    } else {
        commandLineConfigLoaded = false;
        sessionMode = SessionMode::smNone;
        modelReady = false;
        ResetController();
        ResetNavigation();
    }
}
