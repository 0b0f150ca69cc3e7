// Which values differ from what the last read or load of the configuration
// gave: what the pages mark as changed, count, and put back on a revert.
#pragma once

#include <string>
#include <vector>

class DataController;
class Parameter;

namespace changes {

// A setting whose value is no longer the one its last read or load left.
// Values the device keeps of itself (runtime values, identity, clocks) never count.
bool isChanged(const Parameter& parameter);

// The changed settings of the model's menus, of one menu when `menu` is not 0.
std::vector<Parameter*> changedParameters(const DataController& controller, int menu = 0);

// The value the last read or load left, as the pages show it ("" when there was none).
std::string baselineShown(const Parameter& parameter);

// Puts the values of `parameters` back as their last read or load left them, with
// the origin they had then. Only the values: the caller runs the rules an edit runs.
void restoreBaseline(const std::vector<Parameter*>& parameters);

// After the rules of the edit ran: a value back at what its last read or load
// left has the origin it had then again (not read stays not read, read stays read).
void restoreBaselineOrigins(const std::vector<Parameter*>& parameters);

}  // namespace changes
