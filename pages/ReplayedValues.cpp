// Undo and Redo on a page: the values of a step go in as a user's edit puts
// them in, so the dependent settings, the marks and the layout follow as they
// followed the edit; then each value gets back the origin it had there.
#include "pages/EditingRules.h"

#include "controller/ParameterRoles.h"
#include "definitions/Parameterclass.h"

#include <algorithm>

void EditingRules::replayValues(const std::vector<Parameter*>& parameters,
                                const std::function<void(Parameter&)>& setValue,
                                const std::function<void(Parameter&)>& settle)
{
    // A value the page derives follows what it is derived from, set first: shown, the page
    // takes its choice for the truth, and a recorded one that never matched would move the width.
    std::vector<Parameter*> ordered = parameters;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const Parameter* parameter) { return !controller::rolesOf(*parameter).derivedOnPage; });
    const bool rebuild = setValuesAsEdited(ordered, [this, &setValue](Parameter& parameter) {
        if (controller::rolesOf(parameter).derivedOnPage) followPulseWidth(parameter);
        else setValue(parameter);
    });
    for (Parameter* parameter : ordered) settle(*parameter);
    showValuesSet(ordered, rebuild);
}
