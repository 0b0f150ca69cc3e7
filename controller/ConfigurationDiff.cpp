/*
 * Compares the settings of two controllers parameter by parameter and renders the result as an
 * aligned text table or a JSON object. compare walks the comparable parameters of `mine` in menu
 * and page order and looks each one up by name in `other`. It skips equal values and marks
 * unmatched ones ThisOnly. A second pass then adds the settings only `other` has as OtherOnly.
 * Every value passes through shownValue, which reads the notes, so those must be computed on both
 * sides first. tableText and jsonText consume the same Difference list, with identityText and
 * countText supplying the heading and the closing sentence.
 */
#include "controller/ConfigurationDiff.h"

#include "controller/ConfigurationText.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterRoles.h"

#include <algorithm>

namespace configdiff {
namespace {

// A choice as its radio button reads: without the unit-family prefix ("h-")
// and the mark of a choice the device does not offer ("-").
std::string choiceText(const Parameter& parameter)
{
    const std::int64_t index = parameter.getValue();
    const std::vector<std::string>& choices = parameter.choices;
    // An index the choice list cannot name falls back to the bare number, so with 5 choices a
    // value of 7 shows as "7" instead of reading out of range.
    if (index < 0 || index >= static_cast<std::int64_t>(choices.size())) return std::to_string(index);
    std::string text = choices[static_cast<std::size_t>(index)];
    // Strips a one-character family prefix followed by '-', for example "h-Hours" becomes "Hours".
    if (text.size() >= 2 && text[1] == '-') text.erase(0, 2);
    // Then a leading '-' goes, for example "-Off" becomes "Off", but only when something would
    // remain, so a lone "-" stays.
    if (text.size() > 1 && text[0] == '-') text.erase(0, 1);
    return text;
}

std::string menuTitle(const DataController& controller, const Parameter& parameter)
{
    // A menu number with no title shows as the number itself.
    const auto found = controller.device.menuTitles.find(parameter.getMenu());
    return found != controller.device.menuTitles.end() ? found->second : std::to_string(parameter.getMenu());
}

// The comparable parameters in menu order, and within a menu in page order.
std::vector<const Parameter*> settingsInOrder(const DataController& controller)
{
    std::vector<const Parameter*> settings;
    // Only menus listed in menuTitles contribute, so the parameters of an untitled menu are never
    // compared.
    for (const auto& [number, title] : controller.device.menuTitles)
        for (const Parameter* parameter : controller.ParametersOfMenu(number))
            if (comparable(*parameter)) settings.push_back(parameter);
    return settings;
}

const Parameter* comparableNamed(const DataController& controller, const std::string& name)
{
    const Parameter* parameter = controller.FindParameter(name);
    // A counterpart that exists but is not comparable counts as absent, so compare reports such a
    // setting as ThisOnly.
    return parameter != nullptr && comparable(*parameter) ? parameter : nullptr;
}

}  // namespace

bool comparable(const Parameter& parameter)
{
    return parameter.getAccess() == 1 && parameter.getAddress() != 0 && !controller::rolesOf(parameter).runningValue();
}

bool sameValue(const Parameter& a, const Parameter& b)
{
    // Different kinds never match, even when they would read alike, for example the text "5"
    // against the integer 5.
    if (a.isText() != b.isText() || a.isFloat() != b.isFloat()) return false;
    if (a.isText()) return a.getTextValue() == b.getTextValue();
    if (a.isFloat()) return a.getFloatValue() == b.getFloatValue();
    return a.getValue() == b.getValue();
}

std::string shownValue(const Parameter& parameter)
{
    std::string text;
    if (parameter.isText()) text = parameter.getTextValue();
    else if (parameter.isFloat()) text = configtext::floatText(parameter.getFloatValue());
    else if (parameter.hasChoices() && !parameter.choices.empty()) text = choiceText(parameter);
    else text = std::to_string(parameter.getValue());
    // Piece by piece: GCC 12's optimiser takes a literal joined to a string
    // for an overlapping copy and fails the release build.
    if (parameter.hasValueNote && !parameter.getValueNote().empty() && parameter.getValueNote() != text) {
        text += " (";
        text += parameter.getValueNote();
        text += ')';
    }
    // The unit comes last, so the example above reads "5 (0.5) V".
    if (parameter.hasUnitNote && !parameter.getUnitNote().empty()) {
        text += ' ';
        text += parameter.getUnitNote();
    }
    return text;
}

std::vector<Difference> compare(const DataController& mine, const DataController& other)
{
    std::vector<Difference> differences;
    for (const Parameter* parameter : settingsInOrder(mine)) {
        const Parameter* counterpart = comparableNamed(other, parameter->getName());
        // Equal values drop out here. A missing counterpart leaves otherValue empty and the side
        // ThisOnly.
        if (counterpart != nullptr && sameValue(*parameter, *counterpart)) continue;
        Difference difference;
        difference.menu = menuTitle(mine, *parameter);
        difference.caption = parameter->getText();
        difference.name = parameter->getName();
        difference.thisValue = shownValue(*parameter);
        if (counterpart != nullptr) difference.otherValue = shownValue(*counterpart);
        else difference.side = Difference::Side::ThisOnly;
        differences.push_back(difference);
    }
    for (const Parameter* parameter : settingsInOrder(other)) {
        // Parameters both sides have were settled in the first pass, so this pass adds only those
        // `mine` lacks as comparable.
        if (comparableNamed(mine, parameter->getName()) != nullptr) continue;
        Difference difference;
        difference.menu = menuTitle(other, *parameter);
        difference.caption = parameter->getText();
        difference.name = parameter->getName();
        difference.otherValue = shownValue(*parameter);
        difference.side = Difference::Side::OtherOnly;
        differences.push_back(difference);
    }
    return differences;
}

std::string identityText(const DataController& controller)
{
    // A copy: the version text is worked out on first asking.
    Device device = controller.device;
    std::string text = device.model.empty() ? std::string("no model") : device.model;
    if (!device.getVersionText().empty()) {
        text += ' ';
        text += device.getVersionText();
    }
    // A configuration made without a device has no serial number.
    if (device.getSerialText() != "0000000") {
        text += ", serial ";
        text += device.getSerialText();
    }
    return text;
}

std::string countText(std::size_t count)
{
    if (count == 0) return "The configurations are equal.";
    // Singular wording for exactly one difference; any other count uses the plural sentence.
    return count == 1 ? "1 parameter differs." : std::to_string(count) + " parameters differ.";
}

std::string tableText(const std::vector<Difference>& differences, const std::string& thisLabel,
                      const std::string& otherLabel, const std::string& thisHead, const std::string& otherHead)
{
    std::vector<std::vector<std::string>> rows = {{"Menu", "Caption", "Parameter", thisHead, otherHead}};
    for (const Difference& d : differences)
        rows.push_back({d.menu, d.caption, d.name, d.side == Difference::Side::OtherOnly ? kNoSuchParameter : d.thisValue,
                        d.side == Difference::Side::ThisOnly ? kNoSuchParameter : d.otherValue});
    // Columns line up by characters: a UTF-8 character of several bytes takes one place.
    const auto width = [](const std::string& cell) {
        return static_cast<std::size_t>(
            std::count_if(cell.begin(), cell.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    // The header row is measured too, so each column is at least as wide as its head.
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], width(row[c]));

    std::string text;
    if (!thisLabel.empty() || !otherLabel.empty()) text = "This:  " + thisLabel + "\nOther: " + otherLabel + "\n\n";
    if (!differences.empty()) {
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c) {
                line += row[c];
                // Every column but the last is padded to its width plus two spaces. A cell "ab" in
                // a column 4 wide gets 4 spaces, and the last cell gets no trailing spaces.
                if (c + 1 < row.size()) line.append(widths[c] - width(row[c]) + 2, ' ');
            }
            text += line + "\n";
        }
    }
    // A blank line separates the table from the count only when there is a table. Equal
    // configurations give the heading, if any, and then "The configurations are equal."
    return text + (differences.empty() ? "" : "\n") + countText(differences.size()) + "\n";
}


std::string jsonText(const std::vector<Difference>& differences, const std::string& thisLabel,
                     const std::string& otherLabel)
{
    using configtext::jsonString;
    const auto valueOrNull = [](bool present, const std::string& value) -> std::string {
        // A side that lacks the parameter becomes JSON null, which a reader can tell apart from an
        // empty text value.
        return present ? jsonString(value) : "null";
    };
    std::string text = "{\"this\": " + jsonString(thisLabel) + ", \"other\": " + jsonString(otherLabel) +
                       ", \"count\": " + std::to_string(differences.size()) + ", \"differences\": [";
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const Difference& d = differences[i];
        // The first element is preceded by a newline and indent, and later ones by a comma first.
        // An empty list closes at once as "[]}".
        text += std::string(i ? ",\n  " : "\n  ") + "{\"menu\": " + jsonString(d.menu) +
                ", \"caption\": " + jsonString(d.caption) + ", \"name\": " + jsonString(d.name) +
                ", \"this\": " + valueOrNull(d.side != Difference::Side::OtherOnly, d.thisValue) +
                ", \"other\": " + valueOrNull(d.side != Difference::Side::ThisOnly, d.otherValue) + "}";
    }
    return text + (differences.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace configdiff
