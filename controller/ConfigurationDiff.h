// What differs between two configurations of a model, parameter by parameter,
// with each value as the pages show it (choice texts, units), so the user reads
// the comparison in the words of the pages. Both front ends list it.
#pragma once

#include <string>
#include <vector>

class DataController;
class Parameter;

namespace configdiff {

// One parameter whose value differs, or which only one side has (another firmware).
struct Difference {
    enum class Side { Both, ThisOnly, OtherOnly };
    std::string menu;     // the menu's title
    std::string caption;  // the parameter's caption on its page
    std::string name;
    std::string thisValue;   // as the pages show it; "" where the side lacks the parameter
    std::string otherValue;
    Side side = Side::Both;
};

// What a table shows in place of the value of a side that lacks the parameter.
inline constexpr const char* kNoSuchParameter = "(no such parameter)";

// Whether a parameter is a setting that a configuration carries from one
// instrument to another: one the user edits and a write sends. Values the
// device keeps of itself (runtime values, identity, its running clocks) are not.
bool comparable(const Parameter& parameter);

// The value as its page shows it: the choice's text, the number or the text,
// with the note the page puts beside it (the scaled value and the unit).
// Floats are given in full, so that two values that differ never read the same.
std::string shownValue(const Parameter& parameter);

// Whether two parameters hold the same value (of the same kind).
bool sameValue(const Parameter& a, const Parameter& b);

// The settings whose values differ, in menu and page order of `mine`, then the
// parameters only `other` has. Notes must be computed on both (ComputeNotes).
std::vector<Difference> compare(const DataController& mine, const DataController& other);

// A side's identity for the table's heading: "S482-P 03:07:00, serial 12345".
std::string identityText(const DataController& controller);

// The table as text: a heading naming both sides (left out when their labels
// are empty), one aligned line per difference under the column heads, and the
// count ("2 parameters differ." or "The configurations are equal."). Cells
// are aligned as UTF-8 characters; the texts are put out as they are.
std::string tableText(const std::vector<Difference>& differences, const std::string& thisLabel,
                      const std::string& otherLabel, const std::string& thisHead = "This",
                      const std::string& otherHead = "Other");
// The count as a sentence, as the table ends.
std::string countText(std::size_t count);
// The same as a JSON object: {"this": …, "other": …, "count": N, "differences": [...]}.
std::string jsonText(const std::vector<Difference>& differences, const std::string& thisLabel,
                     const std::string& otherLabel);

}  // namespace configdiff
