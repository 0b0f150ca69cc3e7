// A parameter's value and unit as the pages show them, for what is read by a
// person away from the pages: the report and the readable exports.
#pragma once

#include <string>

class DataController;
class Parameter;

namespace shownvalues {

// A float with the page's decimals, unless that would show another value than
// the one stored (which the device and the file get): then with every digit
// the value needs, so that what the user sees is what is written.
std::string floatText(float value, int decimals);

// A whole number as its edit shows it: passwords at their full length, as
// the edit's exit rule pads them, and the TAG number with its 7 digits.
std::string wholeNumberText(const Parameter& parameter);

// The choice's text for a choice set, the text of a text, the number with its
// decimal point where a note gives it one, else the number as the edit shows it.
std::string valueText(const Parameter& parameter);

// The unit the parameter's unit note names; "" without one.
std::string unitText(const Parameter& parameter);

// True when the unit note is no unit but what the value means: the error
// word and the batch state decoded ("0 - No errors", "2 - Ready").
bool unitNoteTellsTheValue(const Parameter& parameter);

// The TAG number as the identification area shows it: zero-padded to its
// length, "-------" when it was not read, "-" when the model has none.
std::string tagNumberText(const DataController& controller);

}  // namespace shownvalues
