// The table of differences for a terminal: the values, captions and menus come
// from files and devices, so none of their control characters acts there.
#pragma once

#include "controller/ConfigurationDiff.h"

#include <string>
#include <vector>

namespace cli {

// configdiff::tableText with every text of a difference shown as
// printableStored shows it; the labels and heads are taken as they are.
std::string terminalTable(const std::vector<configdiff::Difference>& differences, const std::string& thisLabel,
                          const std::string& otherLabel, const std::string& thisHead = "This",
                          const std::string& otherHead = "Other");

}  // namespace cli
