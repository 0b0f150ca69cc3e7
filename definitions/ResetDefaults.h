// Puts a model's parameters back to their defaults, as the "new configuration"
// commands and the default configurations need it.
#pragma once

#include "definitions/Parameterclass.h"

#include <vector>

// The pass code is the device's access secret, not a setting: it keeps its
// value and its origin. The others count as coming from `source`.
void resetToDefaults(const std::vector<Parameter*>& parameters, ValueSource source = ValueSource::ModelDefault);
