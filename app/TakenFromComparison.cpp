/*
 * Copies chosen values from another configuration into the window's own as a single user edit.
 * takeFromComparison checks each name with refusal and records every rejected one as text. The
 * accepted parameters then go through putThroughPages while one history caption and one user
 * change scope are held, so one Undo takes them all back. takenText turns the outcome into the
 * lines shown to the user.
 */
#include "app/TakenFromComparison.h"

#include "app/Configform.h"
#include "app/ValuesThroughPages.h"
#include "controller/ConfigurationDiff.h"
#include "controller/ParameterLimits.h"
#include "controller/ValueOrigins.h"
#include "pages/Tabviewclass.h"

#include <cstdint>

namespace app {
namespace {

// Empty when the value may be taken, else why not.
std::string refusal(const DataController& controller, const Parameter* parameter, const ValueSnapshot* value)
{
    if (parameter == nullptr) return "not in this configuration";
    if (value == nullptr) return "the other side has no such parameter";
    if (!configdiff::comparable(*parameter)) return "read-only here";
    // The value is tried on a copy, so a refused value never touches the configuration.
    Parameter taken = *parameter;
    taken.restore(*value);
    if (taken.isText()) {
        if (taken.textValue.size() > limits::textCapacity(taken)) return "too long for this parameter";
        return {};
    }
    // A decimal value is judged against the original parameter's edit range, and the refusal
    // quotes that range.
    if (taken.isFloat()) {
        if (!limits::decimalFits(controller, *parameter, taken.floatValue))
            return "outside its limits here (" + limits::rangeText(limits::editRange(controller, *parameter)) + ")";
        return {};
    }
    // Whole values are checked as a sign and a magnitude. Negating in unsigned arithmetic gives
    // the magnitude even for the most negative value; for example, -5 becomes 5 with negative set.
    const bool negative = taken.value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(taken.value) : static_cast<std::uint64_t>(taken.value);
    if (!limits::wholeFits(controller, *parameter, negative, magnitude))
        return "outside its limits here (" + limits::allowedText(controller, *parameter) + ")";
    return {};
}

std::string captionOf(const DataController& controller, const std::string& name)
{
    const Parameter* parameter = controller.FindParameter(name);
    // A name this configuration lacks is shown as it stands.
    return parameter != nullptr ? parameter->text : name;
}

}  // namespace

TakenValues takeFromComparison(TEConfigForm& window, const std::vector<std::string>& names,
                               const std::map<std::string, ValueSnapshot>& other, const std::string& otherName)
{
    DataController& controller = window.dataController;
    TakenValues outcome;
    std::vector<Parameter*> taken;
    for (const std::string& name : names) {
        Parameter* parameter = controller.FindParameter(name);
        const auto value = other.find(name);
        const std::string why = refusal(controller, parameter, value != other.end() ? &value->second : nullptr);
        if (!why.empty()) {
            // A refused entry reads "caption (name): reason", or just "name: reason" when this
            // configuration has no such parameter.
            outcome.refused.push_back((parameter != nullptr ? parameter->text + " (" + name + ")" : name) + ": " + why);
            continue;
        }
        outcome.taken.push_back(name);
        taken.push_back(parameter);
    }
    // When nothing was accepted, no history step is opened and no page is touched.
    if (outcome.taken.empty()) return outcome;

    const auto valueOf = [&other](const Parameter& parameter) -> const ValueSnapshot* {
        const auto value = other.find(parameter.getName());
        return value != other.end() ? &value->second : nullptr;
    };
    // All of them one edit, and one step for Undo.
    const std::string caption = outcome.taken.size() == 1 ? captionOf(controller, outcome.taken.front())
                                                          : "values taken from " + otherName;
    // Both guards last until the function returns, so every value set inside putThroughPages falls
    // under them.
    const controller::EditHistory::Caption naming(controller.history(), caption, outcome.taken.front());
    const controller::ValueChangeScope edit(controller, controller::ValueChangeScope::By::User);
    putThroughPages(window, taken,
                    {[&valueOf](TabView& page, const std::vector<Parameter*>& ofMenu) {
                         page.TakeValues(ofMenu, valueOf);
                     },
                     [&valueOf](Parameter& parameter) {
                         if (const ValueSnapshot* value = valueOf(parameter)) parameter.restore(*value);
                         parameter.setOrigin(ValueSource::Typed);
                     }});
    return outcome;
}

std::string takenText(const TEConfigForm& window, const TakenValues& outcome, const std::string& otherName)
{
    const DataController& controller = window.dataController;
    std::string text;
    if (!outcome.taken.empty()) {
        text = "Taken from " + otherName + " (ctrl+Z in the main window takes it back): ";
        for (std::size_t i = 0; i < outcome.taken.size(); ++i)
            text += (i == 0 ? "" : ", ") + captionOf(controller, outcome.taken[i]);
        text += ".";
    }
    // One refusal gives "Not taken: X: why." on one line. Several give "Not taken:" followed by
    // one indented line each, with no closing period.
    if (!outcome.refused.empty()) {
        if (!text.empty()) text += "\n";
        text += outcome.refused.size() == 1 ? "Not taken: " : "Not taken:";
        for (std::size_t i = 0; i < outcome.refused.size(); ++i)
            text += (outcome.refused.size() == 1 ? "" : "\n  ") + outcome.refused[i];
        if (outcome.refused.size() == 1) text += ".";
    }
    return text;
}

}  // namespace app
