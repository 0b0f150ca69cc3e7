/*
 * Builds a customer report's content from the controller's device. The content holds the identity
 * lines, the time of building and the tool version, and for each menu one row per visible
 * parameter. Each row carries the shown value and unit and whether the setting differs from the
 * default configuration. The default configuration file is loaded only when it exists. Texts that
 * come from the device or the library pass through utf8Text, so Latin-1 bytes arrive as UTF-8.
 */
#include "controller/ReportContent.h"

#include "controller/ConfigurationText.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"
#include "controller/ShownValues.h"
#include "definitions/IniFile.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramVersion.h"

#include <QString>

#include <filesystem>

namespace report {
namespace {

// The value the default configuration gives `parameter`, spelled as the
// configuration files spell it, so the two texts compare as equal values do.
std::string defaultValueText(const Parameter& parameter, const IniFile& defaults, const std::string& section)
{
    // A copy, so resetting it to its default leaves the reported parameter as it is.
    Parameter fallback = parameter;
    fallback.resetToDefault();
    // Without a key, the default is spelled by the same function as the current value, so the two
    // compare like for like.
    if (!defaults.hasKey(section, parameter.name)) return configtext::parameterValueText(fallback);
    const std::string text = defaults.readString(section, parameter.name);
    if (parameter.isText()) return text;
    if (parameter.isFloat()) {
        const std::optional<float> number = configtext::parseFloat(text);
        // Parsing and reformatting gives equal floats one spelling whatever the file wrote. An
        // unparseable text stays raw.
        return number ? configtext::floatText(*number) : text;
    }
    const std::optional<configtext::WholeNumber> number = configtext::parseWhole(text);
    // A text that is no whole number, or is too large, stays raw.
    if (!number || number->tooLarge) return text;
    // The parameter's limits turn sign and magnitude into register contents. When they give none,
    // the raw text stands. Otherwise the contents are printed as a signed 64-bit number.
    const std::optional<std::uint64_t> contents = limits::registerContents(parameter, number->negative, number->magnitude);
    if (!contents) return text;
    return std::to_string(static_cast<std::int64_t>(*contents));
}

}  // namespace

// Keeps bytes that survive decoding and re-encoding as UTF-8 unchanged. Otherwise each byte is
// read as Latin-1. Example: a lone 0xE9 byte fails the round trip and becomes the two UTF-8 bytes
// for é. An empty text comes back as it is.
std::string utf8Text(const std::string& text)
{
    const QByteArray bytes = QByteArray::fromStdString(text);
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() == bytes) return text;
    return QString::fromLatin1(bytes).toUtf8().toStdString();
}

ReportContent reportOf(DataController& controller)
{
    Device& device = controller.device;
    ReportContent content;
    content.company = utf8Text(device.companyName);
    content.location = utf8Text(device.deviceLocation);
    std::string options = device.getOptions();
    // A leading '-' is dropped from the options. If nothing is left, the report says "none".
    if (!options.empty() && options.front() == '-') options.erase(0, 1);
    content.identity = {
        {"Model", utf8Text(device.getModel())},
        {"Type", utf8Text(device.getTypeDesignation())},
        {"Firmware", device.getVersionText()},
        {"Serial number", device.getSerialText()},
        {"TAG number", shownvalues::tagNumberText(controller)},
        {"Options", options.empty() ? std::string("none") : options},
    };
    content.dateTime = stringhelper::dateTimeText(stringhelper::localNow());
    content.toolVersion = "Setwright " + platform::programVersion();

    IniFile defaults;
    const std::string defaultsPath = controller.defaultConfigurationPath();
    // The error_code overload reports a filesystem error as "does not exist" instead of throwing,
    // and the report then goes on without defaults.
    std::error_code ignored;
    if (std::filesystem::exists(defaultsPath, ignored)) defaults.load(defaultsPath);

    // Runs once before any row is built, because the value and unit texts below read the
    // parameters' notes.
    controller.ComputeNotes();
    for (const auto& [number, title] : device.menuTitles) {
        ReportMenu menu{number, utf8Text(title), {}};
        // Default values are looked up under the menu title in upper case.
        const std::string section = stringhelper::toUpper(title);
        for (const Parameter* parameter : controller.ParametersOfMenu(number)) {
            // What no page shows has no place in what the customer reads either.
            if (parameter->hidden) continue;
            menu.rows.push_back({parameter->name, utf8Text(parameter->text),
                                 utf8Text(shownvalues::valueText(*parameter)),
                                 utf8Text(shownvalues::unitText(*parameter)),
                                 // A measurement or the device's identity is no setting to compare.
                                 parameter->access != 0 && configtext::parameterValueText(*parameter) !=
                                                               defaultValueText(*parameter, defaults, section)});
        }
        // A menu whose parameters are all hidden is left out of the report.
        if (!menu.rows.empty()) content.menus.push_back(std::move(menu));
    }
    return content;
}

}  // namespace report
