#include "report/ReportContent.h"

#include "controller/ConfigurationText.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"
#include "controller/ShownValues.h"
#include "controller/StoredText.h"
#include "definitions/IniFile.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramVersion.h"

#include <QString>

#include <filesystem>

namespace report {
namespace {

using storedtext::lineText;

// The value the default configuration gives `parameter`, spelled as the
// configuration files spell it, so the two texts compare as equal values do.
std::string defaultValueText(const Parameter& parameter, const IniFile& defaults, const std::string& section)
{
    Parameter fallback = parameter;
    fallback.resetToDefault();
    if (!defaults.hasKey(section, parameter.name)) return configtext::parameterValueText(fallback);
    const std::string text = defaults.readString(section, parameter.name);
    if (parameter.isText()) return text;
    if (parameter.isFloat()) {
        const std::optional<float> number = configtext::parseFloat(text);
        return number ? configtext::floatText(*number) : text;
    }
    const std::optional<configtext::WholeNumber> number = configtext::parseWhole(text);
    if (!number || number->tooLarge) return text;
    const std::optional<std::uint64_t> contents = limits::registerContents(parameter, number->negative, number->magnitude);
    if (!contents) return text;
    return std::to_string(static_cast<std::int64_t>(*contents));
}

}  // namespace

ReportContent reportOf(DataController& controller)
{
    Device& device = controller.device;
    ReportContent content;
    content.company = lineText(device.companyName);
    content.location = lineText(device.deviceLocation);
    std::string options = device.getOptions();
    if (!options.empty() && options.front() == '-') options.erase(0, 1);
    // Without a device, the instrument is the one the loaded file names; the
    // device record's serial number there only says that none is connected.
    const bool named = controller.files().identity() && !controller.InDeviceSession();
    const auto identityOf = [named](const std::string& recorded, const std::string& own) {
        return named && !recorded.empty() ? recorded : own;
    };
    const controller::RecordedIdentity recorded =
        named ? *controller.files().identity() : controller::RecordedIdentity{};
    content.identity = {
        {"Model", lineText(identityOf(recorded.model, device.getModel()))},
        {"Type", lineText(identityOf(recorded.typeDesignation, device.getTypeDesignation()))},
        {"Firmware", lineText(identityOf(recorded.version, device.getVersionText()))},
        {"Serial number", lineText(identityOf(recorded.serial, device.getSerialText()))},
        {"TAG number", lineText(shownvalues::tagNumberText(controller))},
        {"Options", options.empty() ? std::string("none") : lineText(options)},
    };
    content.dateTime = stringhelper::dateTimeText(stringhelper::localNow());
    content.toolVersion = "Setwright " + platform::programVersion();

    IniFile defaults;
    const std::string defaultsPath = controller.defaultConfigurationPath();
    std::error_code ignored;
    if (std::filesystem::exists(defaultsPath, ignored)) defaults.load(defaultsPath);

    controller.ComputeNotes();
    for (const auto& [number, title] : device.menuTitles) {
        ReportMenu menu{number, lineText(title), {}};
        const std::string section = stringhelper::toUpper(title);
        // In the order of the pages, which the customer compares the report with.
        for (const Parameter* parameter : controller.ParametersInPageOrder(number)) {
            // What no page shows has no place in what the customer reads either.
            if (parameter->hidden) continue;
            // A decoded value ("0 - No errors") is the value's text, not a unit.
            const bool meaning = shownvalues::unitNoteTellsTheValue(*parameter);
            menu.rows.push_back({parameter->name, lineText(parameter->text),
                                 lineText(meaning ? shownvalues::unitText(*parameter) : shownvalues::valueText(*parameter)),
                                 lineText(meaning ? std::string() : shownvalues::unitText(*parameter)),
                                 // A measurement or the device's identity is no setting to compare.
                                 parameter->access != 0 && configtext::parameterValueText(*parameter) !=
                                                               defaultValueText(*parameter, defaults, section)});
        }
        if (!menu.rows.empty()) content.menus.push_back(std::move(menu));
    }
    return content;
}

}  // namespace report
