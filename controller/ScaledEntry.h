// Values typed as a whole number that the instrument reads with decimals: the
// high flow alarm is typed in tenths of the flow unit (with one flow-rate
// decimal) and shown scaled by the display "High alarm as set". The tooltip
// of such an edit says the unit and the scale of what is typed.
#pragma once

#include <cstdint>
#include <string>

class DataController;
class Parameter;
class ParamLabel;

namespace scaledentry {

// The parameter whose typed value the display shows scaled; "" when the display shows its own value.
std::string typedSourceOf(const std::string& displayName);

// The decimals a value note rule gives: its own number, or the value of the parameter it names.
int ruleDecimals(const DataController& controller, const ParamLabel& rule);

// "Typed in tenths of l/min: 2500 means 250.0 l/min." for a parameter typed scaled; "" otherwise.
std::string typedScaleText(const DataController& controller, const Parameter& parameter);

}  // namespace scaledentry
