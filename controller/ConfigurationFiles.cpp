#include "controller/ConfigurationFiles.h"

#include "controller/Datacontrollerclass.h"

#include "controller/ConfigurationText.h"
#include "controller/StoredText.h"
#include "controller/ShownValues.h"
#include "controller/SpreadsheetCells.h"
#include "controller/ValueOrigins.h"
#include "definitions/IniFile.h"
#include "definitions/LibraryLines.h"
#include "definitions/ResetDefaults.h"
#include "definitions/Stringhelperclass.h"
#include "platform/AtomicFile.h"
#include "platform/WritableDirectory.h"

#include <filesystem>

namespace {

constexpr const char* kInvalidFile = "Not a valid configuration file.";

class LineWriter {
public:
    // `forSpreadsheet`: no text becomes a formula where the file is opened (the
    // readable exports; a configuration file is read back as it is written).
    LineWriter(char separator, bool forSpreadsheet) : separator_(separator), forSpreadsheet_(forSpreadsheet) {}
    void key(const std::string& name, const std::string& value)
    {
        text_ += configtext::keyLine(name, separator_, cell(value)) + "\r\n";
    }
    // The key line, then further columns for a reader of the export.
    void key(const std::string& name, const std::string& value, const std::vector<std::string>& columns)
    {
        text_ += configtext::keyLine(name, separator_, cell(value));
        for (const std::string& column : columns) text_ += separator_ + configtext::field(cell(column), separator_);
        text_ += "\r\n";
    }
    void section(const std::string& name) { text_ += "[" + name + "]\r\n"; }
    void empty() { text_ += "\r\n"; }
    const std::string& text() const { return text_; }

private:
    std::string cell(const std::string& text) const { return forSpreadsheet_ ? spreadsheet::cell(text) : text; }

    char separator_;
    bool forSpreadsheet_;
    std::string text_;
};

void writeIdentity(LineWriter& out, Device& device)
{
    out.key("MODEL", device.model);
    out.key("INTERNALID", device.typeDesignation);
    out.key("VERSION", device.getVersionText());
    out.key("SERIAL", device.getSerialText());
}

std::string beforeUnderscore(const std::string& text) { return text.substr(0, text.find('_')); }

}  // namespace

namespace controller {

std::string ConfigurationFiles::text(DataController& controller, const std::string& toolVersion, char separator,
                                     bool listNotRead, bool withCaptions)
{
    Device& device = controller.device;
    LineWriter out(separator, withCaptions);
    out.key("Company name", device.companyName);
    out.key("Device location", device.deviceLocation);
    out.key("Tool", toolVersion);
    out.key("Date", stringhelper::dateTimeText(stringhelper::localNow()));
    out.empty();
    if (withCaptions) {
        out.key("Name", "Value", {"Caption", "Shown value", "Unit"});
        out.empty();
    }
    out.section("MODEL");
    out.key("ID", device.getDefinitionKey());
    out.empty();
    // The value beside such a name is not the device's: loaded again, it stays unread. The list stands before
    // the menus, so a file cut short loses its identity block with it and is refused rather than read as if
    // the names it lost had been read.
    const std::vector<const Parameter*> notRead =
        listNotRead ? controller.NotReadParameters() : std::vector<const Parameter*>{};
    if (!notRead.empty()) {
        out.section(controller::kNotReadSection);
        for (const Parameter* parameter : notRead) out.key(parameter->getName(), parameter->getText());
        out.empty();
    }

    bool identityWritten = false;
    for (const auto& [number, title] : device.menuTitles) {
        const std::string section = stringhelper::toUpper(title);
        out.section(section);
        for (const Parameter* parameter : controller.ParametersOfMenu(number)) {
            const std::string value = configtext::parameterValueText(*parameter);
            if (withCaptions)
                out.key(parameter->getName(), value,
                        {parameter->text, shownvalues::valueText(*parameter), shownvalues::unitText(*parameter)});
            else
                out.key(parameter->getName(), value);
        }
        if (section == "OTHERS") {
            writeIdentity(out, device);
            identityWritten = true;
        }
        out.empty();
    }
    if (!identityWritten) {
        out.section("OTHERS");
        writeIdentity(out, device);
        out.empty();
    }
    return out.text();
}

bool ConfigurationFiles::load(DataController& controller, const std::string& path, bool isDefault,
                              std::string& message)
{
    Device& device = controller.device;
    if (!stringhelper::contains(path, ".kvc") && !stringhelper::contains(path, ".ini")) {
        message = kInvalidFile;
        return false;
    }
    // One read: the completeness check and the values see the same bytes.
    std::string text;
    librarylines::readRegularFile(path, text);
    const IniFile file = IniFile::fromText(text);
    const std::string key = device.getDefinitionKey();
    const std::string model = beforeUnderscore(key);
    const std::string fileKey = file.readString("MODEL", "ID");
    if (fileKey.empty()) {
        message = kInvalidFile;
        return false;
    }

    const std::string loaded = "Loaded configuration from " + path + ".";
    const bool noModel = model.empty();
    if (!isDefault && !noModel && beforeUnderscore(fileKey) != model) {
        message = "Selected file is not valid for this model.";
        return false;
    }
    // The writer ends every file with the identity and a line end: a file
    // without them was cut short, and its missing values would become defaults.
    if (const std::string lacks = configcheck::missingEnding(text, file); !lacks.empty()) {
        message = "The file " + path + " is incomplete: it lacks " + lacks +
                  ". It may have been cut short; nothing was loaded.";
        return false;
    }
    if (isDefault || fileKey == key || (!noModel && fileKey == model + "_000000")) {
        message = loaded;
    } else if (beforeUnderscore(fileKey) == model) {
        message = loaded + " Configuration is valid for a different firmware version. Please check loaded values.";
    } else {
        // No model yet: the file says which one to set up, and the set-up must succeed.
        device.model = file.readString("OTHERS", "MODEL");
        device.typeDesignation = file.readString("OTHERS", "INTERNALID");
        device.setVersionText(file.readString("OTHERS", "VERSION"));
        const std::string version = stringhelper::replaceAll(file.readString("OTHERS", "VERSION"), ':', "");
        std::string setUpMessage;
        if (!controller.LoadModelDefinition(device.model, device.typeDesignation, version, setUpMessage)) {
            message = setUpMessage.empty() ? kInvalidFile : setUpMessage;
            return false;
        }
        message = loaded;
    }

    lastLoad_ = configcheck::loadValues(controller, file);
    markLoadedOrigins(controller, file, lastLoad_);
    if (const std::string findings = configcheck::findingsText(lastLoad_, false); !findings.empty())
        message += "\r\n\r\n" + findings;

    // A connected device or a model already set up keeps its own identity: a
    // file saved from another device of the model must not rename this one.
    if (noModel) {
        device.model = file.readString("OTHERS", "MODEL");
        device.typeDesignation = file.readString("OTHERS", "INTERNALID");
        device.setVersionText(file.readString("OTHERS", "VERSION"));
    }
    // Kept apart from the device record, whose serial number says whether a device is connected.
    identity_ = RecordedIdentity{file.readString("OTHERS", "MODEL"), file.readString("OTHERS", "INTERNALID"),
                                    file.readString("OTHERS", "VERSION"), file.readString("OTHERS", "SERIAL")};
    return true;
}

bool ConfigurationFiles::loadDefault(DataController& controller, const std::string& path, bool chosen)
{
    if (!std::filesystem::exists(path)) {
        controller.resetToDefaults();
        // Without the file there is nothing to load; the values are the defaults already.
        if (!controller.saveConfiguration(path, '=', false)) return false;
    }
    std::string message;
    // Whichever device saved the model's defaults, they name no instrument of this configuration.
    const std::optional<RecordedIdentity> named = identity_;
    const bool loaded = load(controller, path, true, message);
    identity_ = named;
    // A default configuration is the model's defaults: leaving one out is no finding.
    lastLoad_ = {};
    // Asked for, its values count as a file's; after a model set-up they are the model's defaults.
    if (loaded && chosen) controller.ReplaceOrigins(ValueSource::ModelDefault, ValueSource::File);
    if (loaded && !chosen) controller.ReplaceOrigins(ValueSource::File, ValueSource::ModelDefault);
    return loaded;
}

}  // namespace controller

// The controller's file operations, as the window and the command line call them.

std::string DataController::configurationText(char separator, bool listNotRead)
{
    return controller::ConfigurationFiles::text(*this, BuildVersionText(), separator, listNotRead, false);
}

std::string DataController::readableExportText(char separator)
{
    ComputeNotes();
    // The byte-order mark tells a spreadsheet program the text is UTF-8.
    return "\xEF\xBB\xBF" +
           storedtext::utf8Text(controller::ConfigurationFiles::text(*this, BuildVersionText(), separator, true, true));
}

bool DataController::saveReadableExport(const std::string& path, char separator)
{
    return platform::writeFileAtomically(path, readableExportText(separator));
}

bool DataController::saveConfiguration(const std::string& path, char separator, bool listNotRead)
{
    // Aside and renamed: a failed save leaves the user's previous file whole.
    return platform::writeFileAtomically(path, configurationText(separator, listNotRead));
}

bool DataController::loadConfiguration(const std::string& path, bool isDefault, std::string& message)
{
    return files_.load(*this, path, isDefault, message);
}

void DataController::resetToDefaults(bool chosen)
{
    ::resetToDefaults(parameters, chosen ? ValueSource::Typed : ValueSource::ModelDefault);
    // Chosen as defaults now: nothing of a file's is left to confirm.
    files_.forgetLoadFindings();
    ComputeNotes();
}

std::string DataController::defaultConfigurationPath()
{
    return platform::writablePath(device.getDefinitionKey() + "_dft.ini");
}

bool DataController::loadDefaultConfiguration(bool chosen)
{
    return files_.loadDefault(*this, defaultConfigurationPath(), chosen);
}

bool DataController::saveDefaultConfiguration()
{
    return saveConfiguration(defaultConfigurationPath(), '=', false);
}
