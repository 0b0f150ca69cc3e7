// Settings that follow others: a changed value may set further parameters,
// hide or show some, or change what the page shows. Each rule compares a
// parameter's value with the value the page last saw; a parameter the model
// does not define takes part in no rule.
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"
#include "platform/MessageSeam.h"

namespace {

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
    const Parameter* parameter = controller.FindParameter(name);
    if (parameter == nullptr) return false;
    const int value = static_cast<int>(parameter->value);
    const bool changed = value != cache;
    cache = value;
    return changed;
}

}  // namespace

void TabView::setIfPresent(const std::string& name, std::int64_t value)
{
    if (Parameter* parameter = controller->FindParameter(name)) parameter->setValue(value);
}

void TabView::hideIfPresent(const std::string& name, bool hidden)
{
    if (Parameter* parameter = controller->FindParameter(name)) parameter->setHidden(hidden);
}

void TabView::applyDependentSettings()
{
    Device& device = controller->device;
    bool rebuild = false;

    if (takeChange(*controller, "FLOWMTRAUTOKUNIT", autoKFactorUnit) && caption == "Flowmeter" &&
        device.codeLetter != "R") {
        device.flowMeterAutoKUnit = autoKFactorUnit;
        tell("Please remember to check your Total and Flow Rate units after changing the Automatic K-Factor unit, "
             "your settings may have changed.");
        if (autoKFactorUnit == 1) {
            setIfPresent("TOTALUNIT", 1);
            setIfPresent("FLOWRATEUNIT", 2);
            setIfPresent("KFACTFLOWMTRUNIT", 1);
        } else if (autoKFactorUnit == 2) {
            setIfPresent("TOTALUNIT", 7);
            setIfPresent("FLOWRATEUNIT", 13);
            setIfPresent("KFACTFLOWMTRUNIT", 7);
        }
        rebuild = true;
    }

    if (device.modelCode == 618 && takeChange(*controller, "FLOWMTRKFACT", kFactorFlowmeter) &&
        caption == "Flowmeter") {
        device.flowMeterKFactorMode = kFactorFlowmeter;
        if (kFactorFlowmeter == 1 && autoKFactorUnit == 0)
            tell("Please remember to check your Total B and Flow Rate B K-Factors when changing to 'dual'.");
    }

    const int oldPulseMode = pulseMode;
    if (takeChange(*controller, "PULSEMODE", pulseMode) && caption == "Pulse Output" &&
        (oldPulseMode == 4 || pulseMode == 4))
        rebuild = true;

    if (takeChange(*controller, "ANALOGOUTPUT", analogOutput) && caption == "Analog Output") rebuild = true;

    const bool zu = device.optionZU;
    const bool totalsChanged = takeChange(*controller, zu ? "ZUDISPTOTALS" : "DISPTOTALS", displayTotals);
    const bool printChanged = takeChange(*controller, "PRTAUTOPRN", printAutoPrint);
    if (totalsChanged || printChanged) {
        const bool dailyHidden = displayTotals == 2;
        hideIfPresent(zu ? "ZUCURDAILYTOT" : "CURDAILYTOT", dailyHidden);
        hideIfPresent(zu ? "ZUPREVDAILYTOT" : "PREVDAILYTOT", dailyHidden);
        hideIfPresent(zu ? "ZUCONTRACTHOUR" : "CONTRACTHOUR", dailyHidden && printAutoPrint == 0);
        rebuild = true;
    }

    if (takeChange(*controller, "PRTDELIVERY", printDelivery)) {
        hideIfPresent("PRTDELIVNR", printDelivery == 0);
        hideIfPresent("PRTACCTOT", printDelivery == 0);
        rebuild = true;
    }

    takeChange(*controller, "SHOWACCTOTALAB", showAccTotalAB);

    // One rebuild for all the rules that asked for one.
    if (rebuild) RebuildPage();
}
