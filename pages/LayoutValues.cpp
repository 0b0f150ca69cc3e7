/*
 * Reads the settings that decide a page's layout from the controller and reduces each stored value
 * to a 32-bit int for comparison.
 */
#include "pages/LayoutValues.h"

#include "controller/Datacontrollerclass.h"

#include <cstdint>

int layoutInt(long long value)
{
    // Keeps the low 32 bits and reads them as signed. Example: 4294967295 becomes -1.
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

LayoutValues LayoutValues::read(const DataController& controller)
{
    const auto valueOf = [&controller](const char* name) {
        const Parameter* parameter = controller.FindParameter(name);
        return layoutInt(parameter != nullptr ? parameter->value : 0);
    };
    LayoutValues values;
    values.autoKFactorUnit = valueOf("FLOWMTRAUTOKUNIT");
    // A unit outside 0..2 counts as 0, so a stored 5 gives the same layout as 0.
    if (values.autoKFactorUnit < 0 || values.autoKFactorUnit > 2) values.autoKFactorUnit = 0;
    values.kFactorFlowmeter = valueOf("FLOWMTRKFACT");
    values.pulseMode = valueOf("PULSEMODE");
    values.pulseWidth = valueOf("PULSEWIDTH");
    values.analogOutput = valueOf("ANALOGOUTPUT");
    values.showAccTotalAB = valueOf("SHOWACCTOTALAB");
    // The totals setting is read from the ZU parameter when the device has that option.
    values.displayTotals = valueOf(controller.device.optionZU ? "ZUDISPTOTALS" : "DISPTOTALS");
    values.printAutoPrint = valueOf("PRTAUTOPRN");
    values.printDelivery = valueOf("PRTDELIVERY");
    // Only whether the parameter exists matters here, not its value.
    values.hasPulseFreq = controller.FindParameter("PULSEFREQ") != nullptr;
    return values;
}
