// Settings that follow others: a changed value may set further parameters,
// hide or show some, or change what the page shows. Each rule compares a
// parameter's value with the value the page last saw; a parameter the model
// does not define takes part in no rule.
#include "pages/EditingRules.h"

#include "controller/Datacontrollerclass.h"
#include "pages/Tabviewclass.h"
#include "platform/MessageSeam.h"

namespace {

// Shows an informational box with no title.
void tell(const std::string& text)
{
    platform::Message message;
    message.text = text;
    message.icon = platform::MessageIcon::Information;
    platform::showMessage(message);
}

// Takes the parameter's current value into `cache`; true when it differs.
bool takeChange(DataController& controller, const std::string& name, int& cache)
{
    // An undefined parameter leaves the cache untouched and reports no change, so any rule that
    // depends on it never fires.
    const Parameter* parameter = controller.FindParameter(name);
    if (parameter == nullptr) return false;
    // The value is truncated to int before it is compared.
    const int value = static_cast<int>(parameter->value);
    const bool changed = value != cache;
    cache = value;
    return changed;
}

}  // namespace

void EditingRules::setIfPresent(const std::string& name, std::int64_t value)
{
    if (Parameter* parameter = controller_.FindParameter(name)) parameter->setValue(value);
}

void EditingRules::hideIfPresent(const std::string& name, bool hidden)
{
    if (Parameter* parameter = controller_.FindParameter(name)) parameter->setHidden(hidden);
}

void EditingRules::applyDependentSettings()
{
    Device& device = controller_.device;
    bool rebuild = false;

    // takeChange runs before the caption test, so the cache follows the parameter on every page. A
    // change made while another page is shown never fires later on Flowmeter.
    if (takeChange(controller_, "FLOWMTRAUTOKUNIT", seen_.autoKFactorUnit) && page_.caption() == "Flowmeter" &&
        device.codeLetter != "R") {
        device.flowMeterAutoKUnit = seen_.autoKFactorUnit;
        tell("Please remember to check your Total and Flow Rate units after changing the Automatic K-Factor unit, "
             "your settings may have changed.");
        // Units 1 and 2 each set three unit parameters; any other unit sets none but still
        // rebuilds.
        if (seen_.autoKFactorUnit == 1) {
            setIfPresent("TOTALUNIT", 1);
            setIfPresent("FLOWRATEUNIT", 2);
            setIfPresent("KFACTFLOWMTRUNIT", 1);
        } else if (seen_.autoKFactorUnit == 2) {
            setIfPresent("TOTALUNIT", 7);
            setIfPresent("FLOWRATEUNIT", 13);
            setIfPresent("KFACTFLOWMTRUNIT", 7);
        }
        rebuild = true;
    }

    // On other models the cache is not updated here, because the model check short-circuits first.
    if (device.modelCode == 618 && takeChange(controller_, "FLOWMTRKFACT", seen_.kFactorFlowmeter) &&
        page_.caption() == "Flowmeter") {
        device.flowMeterKFactorMode = seen_.kFactorFlowmeter;
        if (seen_.kFactorFlowmeter == 1 && seen_.autoKFactorUnit == 0)
            tell("Please remember to check your Total B and Flow Rate B K-Factors when changing to 'dual'.");
    }

    // The old mode is saved before takeChange overwrites it. Only moves into or out of mode 4
    // rebuild: 3 to 4 does, but 1 to 2 does not.
    const int oldPulseMode = seen_.pulseMode;
    if (takeChange(controller_, "PULSEMODE", seen_.pulseMode) && page_.caption() == "Pulse Output" &&
        (oldPulseMode == 4 || seen_.pulseMode == 4))
        rebuild = true;

    if (takeChange(controller_, "ANALOGOUTPUT", seen_.analogOutput) && page_.caption() == "Analog Output")
        rebuild = true;

    const bool zu = device.optionZU;
    // Both results are taken before they are combined, so both caches update. Written inline, ||
    // would skip the print check whenever the totals changed.
    const bool totalsChanged = takeChange(controller_, zu ? "ZUDISPTOTALS" : "DISPTOTALS", seen_.displayTotals);
    const bool printChanged = takeChange(controller_, "PRTAUTOPRN", seen_.printAutoPrint);
    if (totalsChanged || printChanged) {
        const bool dailyHidden = seen_.displayTotals == 2;
        hideIfPresent(zu ? "ZUCURDAILYTOT" : "CURDAILYTOT", dailyHidden);
        hideIfPresent(zu ? "ZUPREVDAILYTOT" : "PREVDAILYTOT", dailyHidden);
        // The contract hour is hidden only when the daily totals are hidden and automatic printing
        // is 0.
        hideIfPresent(zu ? "ZUCONTRACTHOUR" : "CONTRACTHOUR", dailyHidden && seen_.printAutoPrint == 0);
        rebuild = true;
    }

    if (takeChange(controller_, "PRTDELIVERY", seen_.printDelivery)) {
        hideIfPresent("PRTDELIVNR", seen_.printDelivery == 0);
        hideIfPresent("PRTACCTOT", seen_.printDelivery == 0);
        rebuild = true;
    }

    // Only refreshes the cached value; no rule here depends on whether it changed.
    takeChange(controller_, "SHOWACCTOTALAB", seen_.showAccTotalAB);

    // One rebuild for all the rules that asked for one.
    if (rebuild) page_.RebuildPage();
}
