// Whether a configuration file arrived whole, and how each of its values goes
// into its parameter: a value the file does not hold as it stands is never
// taken silently. Every parameter that did not get the file's value is named.
#pragma once

#include <string>
#include <vector>

class DataController;
class IniFile;
class Parameter;

namespace configcheck {

// What the end of a configuration file lacks of what the program's writer has
// always put last: the identity in [OTHERS] and a line end. Empty when whole.
std::string missingEnding(const std::string& text, const IniFile& file);

// A parameter that did not take the file's value as the file spells it.
struct Finding {
    std::string name;
    std::string fileText;  // the value as the file spells it
    std::string limit;     // what the parameter takes, for a refused value or a shortened text
    int menu = 0;
    bool written = false;  // a write to the device may send it
};

struct LoadReport {
    std::vector<Finding> missing;     // not in the file: took their defaults
    std::vector<Finding> unreadable;  // not a number of its kind: took their defaults, which no write sends
    std::vector<Finding> refused;     // outside what the parameter takes: kept their values
    std::vector<Finding> shortened;   // longer than the register: cut to it
    bool empty() const { return missing.empty() && unreadable.empty() && refused.empty() && shortened.empty(); }
};

// Loads the file's values into the parameters of the controller's menus. A
// missing or unreadable value takes the parameter's default; a value outside
// what the register holds or the pages allow leaves the parameter as it was
// (limits that depend on other parameters are judged once every value is in);
// a text too long for its register is cut to it.
LoadReport loadValues(DataController& controller, const IniFile& file);

// "A = nan, B = 257 (takes 0 to 255)": the findings' names with the values as
// the file spells them, and what each parameter takes when `withLimit`.
std::string valuesText(const std::vector<Finding>& findings, bool withLimit = false);

// The findings as the user reads them, one paragraph per kind, CR LF between;
// "" when there is none. `missing` says whether parameters left out of the file are named too.
std::string findingsText(const LoadReport& report, bool missing);
// "These parameters are not in the file and take their defaults: A, B."
std::string missingText(const std::vector<Finding>& missing);

// The findings a write of `menus` (all when empty) would send to the device.
LoadReport sentByWrite(const LoadReport& report, const std::vector<int>& menus);

}  // namespace configcheck
