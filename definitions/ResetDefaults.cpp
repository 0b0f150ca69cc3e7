#include "definitions/ResetDefaults.h"

void resetToDefaults(const std::vector<Parameter*>& parameters)
{
    for (Parameter* parameter : parameters) {
        if (parameter == nullptr || parameter->getName() == "PASSCODE") continue;
        parameter->resetToDefault();
    }
}
