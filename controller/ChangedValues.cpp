/*
 * Compares each parameter's current snapshot with the baseline its origin records and collects the
 * changed ones menu by menu. A revert is two steps around the caller's edit rules: restoreBaseline
 * puts the values back first, then restoreBaselineOrigins returns the baseline source only where
 * the value still matches.
 */
#include "controller/ChangedValues.h"

#include "controller/ConfigurationDiff.h"
#include "controller/Datacontrollerclass.h"

namespace changes {

bool isChanged(const Parameter& parameter)
{
    const auto& baseline = parameter.origin.baseline;
    // A parameter with no baseline, or one configdiff does not compare, never counts as changed.
    return baseline.has_value() && configdiff::comparable(parameter) && !(parameter.snapshot() == baseline->value);
}

std::vector<Parameter*> changedParameters(const DataController& controller, int menu)
{
    std::vector<Parameter*> changed;
    for (const auto& [number, title] : controller.device.menuTitles) {
        if (menu != 0 && number != menu) continue;
        for (Parameter* parameter : controller.ParametersOfMenu(number))
            if (isChanged(*parameter)) changed.push_back(parameter);
    }
    return changed;
}

std::string baselineShown(const Parameter& parameter)
{
    if (!parameter.origin.baseline) return {};
    // The copy takes the baseline value, so the parameter itself stays untouched.
    Parameter asLeft = parameter;
    asLeft.restore(parameter.origin.baseline->value);
    // The value note belongs to the value now; the unit does not change with it.
    asLeft.hasValueNote = false;
    return configdiff::shownValue(asLeft);
}

void restoreBaseline(const std::vector<Parameter*>& parameters)
{
    for (Parameter* parameter : parameters) {
        if (!parameter->origin.baseline) continue;
        parameter->restore(parameter->origin.baseline->value);
    }
}

void restoreBaselineOrigins(const std::vector<Parameter*>& parameters)
{
    for (Parameter* parameter : parameters) {
        const auto& baseline = parameter->origin.baseline;
        // A value the rules moved away from the baseline keeps the origin the edit gave it.
        if (baseline && parameter->snapshot() == baseline->value) parameter->origin.source = baseline->source;
    }
}
}  // namespace changes
