// The notes shown beside parameters: a value with its decimal point, the unit
// other parameters select, the decoded error bits and batch state.
#include "controller/Datacontrollerclass.h"
#include "controller/ScaledEntry.h"

#include "definitions/ChoiceMarkers.h"
#include "definitions/Stringhelperclass.h"
#include "platform/MessageSeam.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// A count of decimals comes from a parameter value (device or file): outside
// what a number can show it would break the formatting or build a huge text.
const std::array<const char*, 13> errorTexts = {
    "Display error / ",          "Data storage error / ",      "Initialization error / ",
    "Analog input error / ",     "Linearization error / ",     "I/O configuration error / ",
    "Logdata storage log error / ", "K-Factor conversion error / ", "PT100 analog input error / ",
    "Temperature range error / ", "Density calculation error / ", "CTL calculation error / ",
    "Configuration error / ",
};

const std::array<const char*, 6> batchStates = {"Run", "Paused", "Ready", "Overrun", "Error", "Power failure"};

const std::array<const char*, 7> unitWords = {"pulses", "pulse", "seconds", "%", "Kelvin", "/16",
                                              "ms (default 15 ms)"};

bool isUnitWord(const std::string& id)
{
    for (const char* word : unitWords)
        if (id == word) return true;
    return false;
}

std::string errorsNote(std::int32_t value, bool decode)
{
    std::string text = std::to_string(value) + " - ";
    if (!decode) return text;
    bool known = false;
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t bit = 0; bit < errorTexts.size(); ++bit) {
        if ((bits & (1u << bit)) == 0) continue;
        text += errorTexts[bit];
        known = true;
    }
    const auto slash = text.rfind('/');
    if (slash != std::string::npos && slash + 3 >= text.size()) {
        const auto space = text.rfind(' ', slash);
        if (space != std::string::npos) text.erase(space);
    }
    if (value == 0) text += "No errors";
    // Only bits without a text were set: the count of characters cannot tell.
    else if (!known) text += "Unknown error";
    return text;
}

std::string batchModeNote(std::int32_t value, bool decode)
{
    std::string text = std::to_string(value) + " - ";
    if (!decode) return text;
    for (std::size_t bit = 0; bit < batchStates.size(); ++bit)
        if (static_cast<std::uint32_t>(value) & (1u << bit)) text += batchStates[bit];
    if (value == 0) text += "Not available";
    return text;
}

}  // namespace

void DataController::ComputeNotes()
{
    // The choice a parameter's value selects; "" for a missing parameter or an index outside its list.
    const auto choiceText = [this](const std::string& name) -> std::string {
        const Parameter* parameter = FindParameter(name);
        if (parameter == nullptr) return {};
        const std::int64_t index = parameter->value;
        if (index < 0 || index >= static_cast<std::int64_t>(parameter->choices.size())) return {};
        return parameter->choices[static_cast<std::size_t>(index)];
    };
    const auto valueOf = [this](const std::string& name) -> std::int64_t {
        const Parameter* parameter = FindParameter(name);
        return parameter == nullptr ? 0 : parameter->value;
    };

    for (std::size_t i = 0; i < labelRules.size(); ++i) {
        const ParamLabel& rule = labelRules[i];
        const std::vector<std::string>& ids = rule.ids;
        if (ids.empty()) continue;
        Parameter* target = FindParameter(ids[0]);
        if (target == nullptr) {
            // A parameter the model's options left out has no note to show. A
            // name the definition lacks altogether is a library fault: said
            // once per set-up, not on every refresh.
            if (fileManager.parameters.count(ids[0]) == 0 && reportedLabelRules.insert(i).second)
                platform::showMessage({"Setwright", "Param not found:" + std::to_string(i) + "\r\nIndex: \r\nID: " + ids[0] +
                                               "\r\nType: " + rule.type});
            continue;
        }
        const std::string& name = target->name;

        if (rule.type == "VAL") {
            const int decimals = scaledentry::ruleDecimals(*this, rule);
            // S618 keeps the sign of its analog range in a parameter of its own.
            const bool negate = name.starts_with("ANALOGRATE") && device.getDefinitionKey().starts_with("S618") &&
                                ids.size() > 2 && FindParameter(ids[2]) != nullptr && valueOf(ids[2]) > 0;
            std::string text;
            if (name.starts_with("PRTHEADER") || (!target->isFloat() && target->isText())) {
                text = stringhelper::formatScaled(static_cast<std::int64_t>(target->textValue.size()), decimals, false);
            } else if (target->isFloat()) {
                text = stringhelper::formatFloat(negate ? -target->floatValue : target->floatValue, decimals);
            } else if (name == "TOTALCOMP" || name == "ACCTOTALCOMP" || name == "GRANDACCTOTAL" ||
                       name == "ACCTOTALCOMPB") {
                text = stringhelper::formatScaled(target->value, decimals, true);
            } else {
                std::int64_t n = low32(target->value);
                // A display of a value typed elsewhere; out of range, the low alarm shows 0, the high 999999.
                if (const std::string source = scaledentry::typedSourceOf(name); !source.empty()) {
                    n = low32(valueOf(source));
                    if (n > 999999 || n < 0) n = name == "ALARMLOWSET" ? 0 : 999999;
                }
                text = stringhelper::formatScaled(negate ? -n : n, decimals, false);
            }
            target->setValueNote(text);
        } else if (rule.type == "UNIT") {
            if (name == "ERRORS") {
                target->setUnitNote(errorsNote(low32(target->value), ids.size() >= 2));
            } else if (name == "BATCHMODE") {
                target->setUnitNote(batchModeNote(low32(target->value), ids.size() >= 2));
            } else {
                std::string text;
                for (std::size_t k = 1; k < ids.size(); ++k) {
                    if (ids[k] == "mult") {
                        const std::string multiplier = k + 1 < ids.size() ? choiceText(ids[k + 1]) : std::string();
                        if (!multiplier.empty()) text += " " + multiplier;
                        if (!text.empty()) target->setUnitNote(text);
                        break;
                    }
                    std::string part;
                    if (isUnitWord(ids[k])) {
                        part = ids[k];
                    } else {
                        part = choicemarkers::withoutPrefix(choiceText(ids[k]));
                    }
                    // A part without text adds no separator either: "l" rather than "l / ".
                    if (!part.empty()) text = text.empty() ? part : text + " / " + part;
                    if (!text.empty()) target->setUnitNote(text);
                }
            }
        }

        // A measurement the device flags as failed shows "Error" instead of its
        // value; any further error bit leaves that so.
        const auto errors = static_cast<std::uint32_t>(device.errorFlags);
        if ((errors & 0x800u) && (name == "TARUNTEMP" || name == "TPRUNTEMP")) target->setNotes("Error", "");
        if ((errors & 0x1000u) && name == "EGRUNPRESS") target->setNotes("Error", "");
    }
}
