/*
 * Derives the texts of the identification area from the controller's device record and parameters.
 * identificationFor reads serial, model and description from the device record, and replaces an
 * empty or zero firmware text with its version text. Only within a session does it read the tag,
 * the errors and the battery parameters. From those it decides the unit status, then fills the
 * view according to the session mode. errorsText and batteryText give an empty string for a value
 * that is missing, not read or too long, and an empty text counts as no fault.
 */
#include "app/IdentificationText.h"

#include "controller/SessionMode.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ShownValues.h"

namespace app {
namespace {

// Texts are moved in from string literals: GCC 12 at -O2 and above reports a false
// overlap (-Wrestrict) when a short C string is assigned into an existing string.
using namespace std::string_literals;

// Texts longer than these count as not given. For example, a battery value of 12 gives "12", two
// characters, so it is dropped and never marks the battery bad.
constexpr std::size_t kErrorsMaxLength = 10;
constexpr std::size_t kBatteryMaxLength = 1;

// "Normal" would be a claim about values the device did not give.
bool unitStateNotRead(const DataController& controller)
{
    // A parameter the controller does not know does not count as unread. Only a known parameter
    // that was not read does.
    for (const char* name : {"ERRORS", "BATTERY"}) {
        const Parameter* parameter = controller.FindParameter(name);
        if (parameter != nullptr && controller.IsNotRead(*parameter)) return true;
    }
    return false;
}

}  // namespace

std::string errorsText(const DataController& controller)
{
    const Parameter* errors = controller.FindParameter("ERRORS");
    if (errors == nullptr || controller.IsNotRead(*errors)) return "";
    const std::string text = std::to_string(errors->getValue());
    return text.size() > kErrorsMaxLength ? "" : text;
}

std::string batteryText(const DataController& controller)
{
    const Parameter* battery = controller.FindParameter("BATTERY");
    if (battery == nullptr || controller.IsNotRead(*battery)) return "";
    const std::string text = std::to_string(battery->getValue());
    return text.size() > kBatteryMaxLength ? "" : text;
}

std::optional<IdentificationText> identificationFor(SessionMode sessionMode, bool configChanged, DataController& controller,
                                                    std::string& firmwareText)
{
    Device& device = controller.device;
    const std::string serial = device.getSerialText();
    const std::string model = device.getModel();
    // Writes back into the caller's string, so the window keeps the fallback text.
    if (firmwareText.empty() || firmwareText == "00:00:00") firmwareText = device.getVersionText();

    std::string tag = "-";
    std::string errors;
    std::string battery;
    std::string status = "Normal";
    // Without a session the tag stays "-" and errors and battery stay empty, so there is never an
    // error.
    if (sessionMode != SessionMode::smNone) {
        tag = shownvalues::tagNumberText(controller);
        errors = errorsText(controller);
        battery = batteryText(controller);
    }
    // Any battery digit other than 0, 1 or 3 is bad. For example, "2" gives an error, while an
    // empty text does not.
    const bool batteryBad = !battery.empty() && battery[0] != '0' && battery[0] != '1' && battery[0] != '3';
    const bool unitError = (!errors.empty() && errors[0] != '0') || batteryBad;
    // Error wins over everything. "Offline mode" applies only without an error, and "- - -" only
    // in device mode, with no error, when ERRORS or BATTERY was not read.
    if (unitError)
        status = "Error";
    else if (sessionMode == SessionMode::smOffline)
        status = "Offline mode";
    else if (sessionMode == SessionMode::smDevice && unitStateNotRead(controller))
        status = "- - -";

    IdentificationText view;
    switch (sessionMode) {
    // Returns before the flags and the computed status are used, so unitError and tagNotRead stay
    // false.
    case SessionMode::smNone:
        view.modelNo = "No device connected"s;
        view.modelDesc = "-"s;
        view.tagNo = "-------"s;
        view.firmware = "-"s;
        view.serialNo = "-------"s;
        view.unitStatus = "- - -"s;
        view.companyName = "- - -"s;
        view.statusField1 = " Current device: No device connected."s;
        view.statusField2 = " Status: no device detected."s;
        return view;
    case SessionMode::smOffline:
        view.modelNo = model + (configChanged ? " - Please save configuration" : " - No device connected");
        break;
    case SessionMode::smDevice:
        view.modelNo = model;
        break;
    default:
        // An unknown mode yields no view at all.
        return std::nullopt;
    }
    view.firmware = firmwareText;
    view.serialNo = serial;
    view.modelDesc = device.getDescription();
    view.tagNo = tag;
    const Parameter* tagParameter = controller.FindParameter("TAGNUMBER");
    // Only a known TAGNUMBER parameter that was not read sets this flag.
    view.tagNotRead = tagParameter != nullptr && controller.IsNotRead(*tagParameter);
    view.unitStatus = status;
    view.unitError = unitError;
    view.companyName = device.getBrand();
    return view;
}

}  // namespace app
