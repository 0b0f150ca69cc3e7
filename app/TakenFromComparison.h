// "Take this value" of the compare list: the other side's values of the
// chosen parameters go into the window's configuration as the user's edits
// (the page's rules, dependent settings, changed marks), one step of the
// history for them all. A value that cannot be taken is named with the reason.
#pragma once

#include "definitions/ValueOrigin.h"

#include <map>
#include <string>
#include <vector>

class TEConfigForm;

namespace app {

struct TakenValues {
    // The names of the parameters that took the other value.
    std::vector<std::string> taken;
    // "Caption (NAME): why" ("NAME: why" where this configuration has none), one for each that did not.
    std::vector<std::string> refused;
};

// `other` holds the other side's values by parameter name; `otherName` names that side ("Device", a file).
TakenValues takeFromComparison(TEConfigForm& window, const std::vector<std::string>& names,
                               const std::map<std::string, ValueSnapshot>& other, const std::string& otherName);

// "Taken from Device: Pulse width, K-factor." with a sentence for those not taken.
std::string takenText(const TEConfigForm& window, const TakenValues& outcome, const std::string& otherName);

}  // namespace app
