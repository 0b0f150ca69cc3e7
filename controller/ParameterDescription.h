// What a parameter's control says of itself in its tooltip and to a screen
// reader: which setting it is, where the device keeps it, what it takes and
// what it is by default. The limits come from the table the editing rules
// apply, so the text never promises a value the page would change.
#pragma once

#include <string>

class DataController;
class Parameter;

namespace description {

// The kind and size as a person reads it: "whole number, 2 bytes".
std::string kindText(const Parameter& parameter);
// The limits the pages keep when an edit is left: "1 to 65535", "at most 16 characters",
// "one of 4 choices"; "" where the page keeps none (a clock).
std::string limitsText(const DataController& controller, const Parameter& parameter);
// The value the default configuration at `defaultPath` gives (the file "Save as default"
// replaces; the model's default where the file has none), as the pages show it.
std::string defaultShown(const DataController& controller, const Parameter& parameter, const std::string& defaultPath);

// Every line together, one fact a line:
//   Cut-off time (FLOWRATECUTOFF)
//   Register 1106, whole number, 2 bytes
//   Allowed: 1 to 65535
//   Unit: seconds
//   Default: 30
//   Read only
std::string explanation(const DataController& controller, const Parameter& parameter, const std::string& defaultPath);

}  // namespace description
