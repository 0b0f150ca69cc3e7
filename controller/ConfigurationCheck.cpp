/*
 * Loads a configuration file's values into the model menu by menu and sorts what went wrong into
 * missing, unreadable, refused and shortened findings. It then renders those findings as message
 * text and keeps only those a write would send. Loading takes two passes: parsing and register
 * checks first, then page limits once every file value is in place. A value refused in the second
 * pass puts back the parameter's whole state from before the load. ConfirmFileDefaults uses the
 * filtered report to ask before a write sends defaults.
 */
#include "controller/ConfigurationCheck.h"

#include "controller/ConfigurationText.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"
#include "controller/ParameterRoles.h"
#include "definitions/IniFile.h"
#include "definitions/Stringhelperclass.h"
#include "platform/MessageSeam.h"

#include <algorithm>

namespace configcheck {
namespace {

// The keys the loader takes the identity from; the writer puts them last.
constexpr const char* kIdentityKeys[] = {"MODEL", "INTERNALID", "VERSION"};

std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    // The separator goes only between parts, so an empty list gives "".
    for (const auto& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

// The write sends only parameters of access 1, and the automatic K-factor unit whatever its access.
bool mayBeWritten(const Parameter& parameter)
{
    return parameter.access == 1 || controller::rolesOf(parameter).kFactorUnit;
}

// A parameter's value from the file as it stood before the load: what a refused value leaves.
struct Taken {
    Parameter* parameter;
    Parameter before;
    std::string fileText;
};

}  // namespace

std::string valuesText(const std::vector<Finding>& findings, bool withLimit)
{
    std::vector<std::string> parts;
    for (const Finding& finding : findings) {
        std::string part = finding.name + " = " + finding.fileText;
        // Example: name "X", file text "5" and limit "holds 8 characters" give "X = 5 (holds 8
        // characters)".
        if (withLimit) part += " (" + finding.limit + ")";
        parts.push_back(part);
    }
    return joined(parts, ", ");
}

std::string missingEnding(const std::string& text, const IniFile& file)
{
    std::vector<std::string> lacks;
    std::vector<std::string> keys;
    for (const char* key : kIdentityKeys)
        if (!file.hasKey("OTHERS", key)) keys.emplace_back(key);
    if (!keys.empty()) lacks.push_back("the device identity at its end ([OTHERS] " + joined(keys, ", ") + ")");
    // Empty text also counts as lacking the line end.
    if (text.empty() || text.back() != '\n') lacks.push_back("the line end of its last line");
    return joined(lacks, " and ");
}

LoadReport loadValues(DataController& controller, const IniFile& file)
{
    LoadReport report;
    std::vector<Taken> taken;
    for (const auto& [number, title] : controller.device.menuTitles) {
        // Sections are looked up by the upper-cased menu title.
        const std::string section = stringhelper::toUpper(title);
        for (Parameter* parameter : controller.ParametersOfMenu(number)) {
            // The finding starts with empty file text and limit; its written flag records whether
            // a write would send this parameter.
            Finding finding{parameter->name, {}, {}, parameter->menu, mayBeWritten(*parameter)};
            if (!file.hasKey(section, parameter->name)) {
                // A missing key resets the parameter to its default. It never enters the second
                // pass, so no page limit is judged for it.
                parameter->resetToDefault();
                report.missing.push_back(finding);
                continue;
            }
            finding.fileText = file.readString(section, parameter->name);
            if (parameter->isText()) {
                std::string text = finding.fileText;
                const std::size_t capacity = limits::textCapacity(*parameter);
                // Too long a text is cut to its capacity but still loaded. Texts never reach the
                // second pass.
                if (text.size() > capacity) {
                    text.resize(capacity);
                    finding.limit = "holds " + std::to_string(capacity) + " characters";
                    report.shortened.push_back(finding);
                }
                parameter->setTextValue(text);
                continue;
            }
            // This copy is taken before any value is set; the second pass restores it on refusal.
            Parameter before = *parameter;
            if (parameter->isFloat()) {
                const auto value = configtext::parseFloat(finding.fileText);
                if (!value) {
                    // An unparsable number falls back to the default, not to the value the
                    // parameter had.
                    parameter->resetToDefault();
                    report.unreadable.push_back(finding);
                    continue;
                }
                parameter->setFloatValue(*value);
            } else {
                const auto whole = configtext::parseWhole(finding.fileText);
                if (!whole) {
                    parameter->resetToDefault();
                    report.unreadable.push_back(finding);
                    continue;
                }
                // What the register cannot hold is refused now; the page limits wait for the other values.
                const auto contents = whole->tooLarge ? std::nullopt
                                                      : limits::registerContents(*parameter, whole->negative,
                                                                                 whole->magnitude);
                if (!contents) {
                    finding.limit = "takes " + limits::allowedText(controller, *parameter);
                    report.refused.push_back(finding);
                    continue;
                }
                parameter->setValue(static_cast<std::int64_t>(*contents));
            }
            // Only numbers that were parsed and fit their register are judged again against the
            // page limits.
            taken.push_back({parameter, std::move(before), finding.fileText});
        }
    }
    // The page limits, judged with every value of the file in place (a
    // K-factor's lower limit follows its decimals).
    for (Taken& entry : taken) {
        Parameter& parameter = *entry.parameter;
        // Running after all values are set lets a limit that depends on another parameter see that
        // parameter's file value. Whole values are judged as non-negative.
        const bool fits = parameter.isFloat()
                              ? limits::decimalFits(controller, parameter, parameter.floatValue)
                              : limits::wholeFits(controller, parameter, false, static_cast<std::uint64_t>(parameter.value));
        if (fits) continue;
        report.refused.push_back({parameter.name, entry.fileText, "takes " + limits::allowedText(controller, parameter),
                                  parameter.menu, mayBeWritten(parameter)});
        // These refusals are appended after those of the first pass.
        parameter = std::move(entry.before);
    }
    return report;
}

std::string missingText(const std::vector<Finding>& missing)
{
    std::vector<std::string> names;
    for (const Finding& finding : missing) names.push_back(finding.name);
    return "These parameters are not in the file and take their defaults: " + joined(names, ", ") + ".";
}

std::string findingsText(const LoadReport& report, bool missing)
{
    std::vector<std::string> paragraphs;
    if (!report.unreadable.empty())
        paragraphs.push_back("These values could not be read and show their defaults; a write leaves the device's "
                             "own values for them: " +
                             valuesText(report.unreadable) + ".");
    if (!report.refused.empty())
        paragraphs.push_back("These values are outside what their parameters take and were not loaded; each "
                             "parameter keeps its value: " +
                             valuesText(report.refused, true) + ".");
    if (!report.shortened.empty())
        paragraphs.push_back("These texts are longer than their registers and were shortened: " +
                             valuesText(report.shortened, true) + ".");
    if (missing && !report.missing.empty()) paragraphs.push_back(missingText(report.missing));
    // Paragraphs are joined with CRLF; a report without findings gives "".
    return joined(paragraphs, "\r\n");
}

LoadReport sentByWrite(const LoadReport& report, const std::vector<int>& menus)
{
    const auto sent = [&](const std::vector<Finding>& findings) {
        std::vector<Finding> kept;
        for (const Finding& finding : findings)
            if (finding.written && (menus.empty() || std::find(menus.begin(), menus.end(), finding.menu) != menus.end()))
                kept.push_back(finding);
        return kept;
    };
    // The lists go in the order missing, unreadable, refused, shortened, matching the fields of
    // the returned report.
    return {sent(report.missing), sent(report.unreadable), sent(report.refused), sent(report.shortened)};
}

}  // namespace configcheck

bool DataController::ConfirmFileDefaults()
{
    // The check covers every menu, and only missing parameters lead to the question.
    const configcheck::LoadReport pending = configcheck::sentByWrite(files_.lastLoad(), {});
    if (pending.missing.empty()) return true;
    const bool yes = platform::showMessage({"Write to device",
                                            configcheck::missingText(pending.missing) +
                                                "\r\nDo you want to write these defaults to the device?",
                                            platform::MessageIcon::Warning, platform::MessageButtons::YesNo}) ==
                     platform::MessageAnswer::Yes;
    // The defaults are chosen only on Yes; the answer is returned either way.
    if (yes) ChooseFileDefaults();
    return yes;
}
