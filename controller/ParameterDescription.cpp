#include "controller/ParameterDescription.h"

#include "controller/ConfigurationDiff.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"

#include <algorithm>

namespace description {

std::string kindText(const Parameter& parameter)
{
    const std::string size = parameter.size == 1 ? std::string("1 byte") : std::to_string(parameter.size) + " bytes";
    if (parameter.isText()) return "text, " + size;
    if (parameter.isFloat()) return "decimal number, " + size;
    if (parameter.hasChoices() && !parameter.choices.empty()) return "choice, " + size;
    return "whole number, " + size;
}

std::string limitsText(const DataController& controller, const Parameter& parameter)
{
    if (parameter.isText()) {
        const std::size_t characters = limits::textCapacity(parameter);
        return characters == 1 ? std::string("at most 1 character")
                               : "at most " + std::to_string(characters) + " characters";
    }
    if (parameter.hasChoices() && !parameter.choices.empty())
        return "one of " + std::to_string(parameter.choices.size()) + " choices";
    limits::Range range = limits::editRange(controller, parameter);
    // A whole number is kept as its magnitude unless a companion keeps its sign.
    if (!parameter.isFloat() && limits::signCompanion(controller, parameter.name) == nullptr)
        range.minimum = std::max(range.minimum, 0.0);
    return limits::rangeText(range);
}

std::string defaultShown(const Parameter& parameter)
{
    Parameter asDefault = parameter;
    asDefault.resetToDefault();
    asDefault.hasValueNote = false;
    return configdiff::shownValue(asDefault);
}

std::string explanation(const DataController& controller, const Parameter& parameter)
{
    std::string text = parameter.text + " (" + parameter.name + ")\n";
    if (parameter.address != 0) text += "Register " + std::to_string(parameter.address) + ", ";
    text += kindText(parameter) + "\n";
    if (const std::string limits = limitsText(controller, parameter); !limits.empty())
        text += "Allowed: " + limits + "\n";
    if (parameter.hasUnitNote && !parameter.unitNote.empty()) text += "Unit: " + parameter.unitNote + "\n";
    text += "Default: " + defaultShown(parameter);
    if (parameter.access == 0) text += "\nRead only";
    return text;
}

}  // namespace description
