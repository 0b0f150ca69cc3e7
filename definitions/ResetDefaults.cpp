/*
 * Resets each non-null parameter to its default, except PASSCODE, and records `source` as its
 * origin.
 */
#include "definitions/ResetDefaults.h"

void resetToDefaults(const std::vector<Parameter*>& parameters, ValueSource source)
{
    for (Parameter* parameter : parameters) {
        if (parameter == nullptr || parameter->getName() == "PASSCODE") continue;
        parameter->resetToDefault();
        parameter->setOrigin(source);
    }
}
