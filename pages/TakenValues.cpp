// Values set on a page as a user's edit would set them: put back as the last
// read or load left them, or taken from elsewhere (a comparison, a file),
// with the parts of their values, the dependent settings and the marks.
#include "pages/EditingRules.h"

#include "controller/ChangedValues.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"
#include "controller/ParameterRoles.h"
#include "controller/ValueOrigins.h"
#include "pages/Tabviewclass.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>

#include <algorithm>

std::vector<Parameter*> EditingRules::withValueParts(const std::vector<Parameter*>& parameters) const
{
    // A value travels with those that are part of it on the page.
    std::vector<Parameter*> parts = parameters;
    for (const Parameter* parameter : parameters) {
        if (Parameter* sign = limits::signCompanion(controller_, parameter->name)) parts.push_back(sign);
        if (parameter->name == "PULSEWIDTH")
            if (Parameter* frequency = controller_.FindParameter("PULSEFREQ")) parts.push_back(frequency);
    }
    return parts;
}

bool EditingRules::setValuesAsEdited(const std::vector<Parameter*>& parameters,
                                     const std::function<void(Parameter&)>& setValue)
{
    bool rebuild = false;
    const controller::ValueChangeScope userEdit(controller_, controller::ValueChangeScope::By::User);
    for (Parameter* parameter : parameters) {
        const std::int64_t before = parameter->value;
        setValue(*parameter);
        if (controller::rolesOf(*parameter).communicationMode && parameter->value != before) {
            controller_.device.zuModeActive = parameter->value != 0;
            rebuild = true;
        }
    }
    applyDependentSettings();
    markChanged();
    return rebuild;
}

void EditingRules::showValuesSet(const std::vector<Parameter*>& parameters, bool rebuild)
{
    const auto isSet = [&parameters](const Parameter* parameter) {
        return parameter != nullptr && std::find(parameters.begin(), parameters.end(), parameter) != parameters.end();
    };
    // A clock picker is shown anew only by a rebuild (the logger's daily times).
    for (QGroupBox* box : page_.boxes())
        for (QDateTimeEdit* picker : box->findChildren<QDateTimeEdit*>())
            if (isSet(page_.parameterOf(picker))) rebuild = true;
    if (rebuild) {
        page_.RebuildPage();
    } else {
        // An edit being typed into shows the value set, not what was typed.
        for (QGroupBox* box : page_.boxes())
            for (QLineEdit* edit : box->findChildren<QLineEdit*>())
                if (Parameter* parameter = page_.parameterOf(edit); isSet(parameter))
                    TabView::showText(edit, page_.shownText(*parameter, edit->property("linearization").toBool()));
        page_.UpdatePageValues();
    }
    page_.UpdatePulseInfo();
}

void EditingRules::revertValues(const std::vector<Parameter*>& parameters)
{
    const std::vector<Parameter*> reverted = withValueParts(parameters);
    const bool rebuild =
        setValuesAsEdited(reverted, [](Parameter& parameter) { changes::restoreBaseline({&parameter}); });
    changes::restoreBaselineOrigins(reverted);
    showValuesSet(reverted, rebuild);
}

void EditingRules::takeValues(const std::vector<Parameter*>& parameters,
                              const std::function<const ValueSnapshot*(const Parameter&)>& valueOf)
{
    const std::vector<Parameter*> taken = withValueParts(parameters);
    const bool rebuild = setValuesAsEdited(taken, [this, &valueOf](Parameter& parameter) {
        // A value the page derives follows the value it is part of (set before it), whatever the other side held.
        if (controller::rolesOf(parameter).derivedOnPage) followPulseWidth(parameter);
        else if (const ValueSnapshot* value = valueOf(parameter)) parameter.restore(*value);
    });
    // The user's even where the value stayed as it was (a read that failed left it).
    for (Parameter* parameter : parameters) parameter->setOrigin(ValueSource::Typed);
    showValuesSet(taken, rebuild);
}
