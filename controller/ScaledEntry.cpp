/*
 * Builds the tooltip for a parameter that is typed as a whole number but read scaled. It looks for
 * a "VAL" label rule whose display parameter typedSourceOf maps to this parameter. The unit comes
 * from the display's unit note, the decimals from ruleDecimals, and an example number shows how
 * the value reads.
 */
#include "controller/ScaledEntry.h"

#include "controller/Datacontrollerclass.h"
#include "definitions/Stringhelperclass.h"

namespace scaledentry {
namespace {

// Keeps the low 32 bits as a signed value. Example: 0xFFFFFFFF gives -1.
std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

std::string fractionName(int decimals)
{
    switch (decimals) {
    case 1: return "tenths";
    case 2: return "hundredths";
    case 3: return "thousandths";
    // Beyond three decimals, the fraction is named by its smallest step as formatScaled spells it.
    default: return "units of " + stringhelper::formatScaled(1, decimals, false);
    }
}

}  // namespace

std::string typedSourceOf(const std::string& displayName)
{
    // Only these two displays show another parameter's typed value.
    if (displayName == "ALARMLOWSET") return "ALARMLOW";
    if (displayName == "ALARMHIGHSET") return "ALARMHIGH";
    return {};
}

int ruleDecimals(const DataController& controller, const ParamLabel& rule)
{
    std::int64_t count = rule.number;
    if (rule.ids.size() >= 2) {
        const Parameter* decimals = controller.FindParameter(rule.ids[1]);
        // A second id names the parameter that holds the decimals. If that parameter does not
        // exist, the count is 0.
        count = decimals == nullptr ? 0 : low32(decimals->value);
    }
    // A count outside 0 to 15 counts as 0. Example: -1 or 20 gives no decimals.
    return count < 0 || count > 15 ? 0 : static_cast<int>(count);
}

std::string typedScaleText(const DataController& controller, const Parameter& parameter)
{
    for (const ParamLabel& rule : controller.labelRules) {
        if (rule.type != "VAL" || rule.ids.empty() || typedSourceOf(rule.ids[0]) != parameter.name) continue;
        const Parameter* display = controller.FindParameter(rule.ids[0]);
        const std::string unit = display != nullptr && display->hasUnitNote ? display->unitNote : std::string();
        const int decimals = ruleDecimals(controller, rule);
        const std::string of = unit.empty() ? std::string() : " of " + unit;
        const std::string inUnit = unit.empty() ? std::string() : " " + unit;
        // With no decimals there is no scale to explain, only the unit. Without a unit, the
        // tooltip is empty.
        if (decimals == 0) return unit.empty() ? std::string() : "Typed in " + unit + ".";
        // The example is the present value when it is positive. A value of 0 or less uses 2500.
        const std::int64_t example = low32(parameter.value) > 0 ? low32(parameter.value) : 2500;
        return "Typed in " + fractionName(decimals) + of + ": " + std::to_string(example) + " means " +
               stringhelper::formatScaled(example, decimals, false) + inUnit + ".";
    }
    // No matching rule means the parameter is not typed scaled.
    return {};
}

}  // namespace scaledentry
