/*
 * Writes only the window's changed values. They are first read from the device, and planOf builds
 * the writes from what was read. The user then settles any value that changed on the device since
 * it was read. What remains is written either plainly or through writeReadingBack. The choice is
 * stored as Yes/No under the OnlyChanged key, using the same helpers as the read-back choice.
 */
#include "app/WriteChangedOnly.h"

#include "app/Configform.h"
#include "app/WriteReadBack.h"
#include "controller/ChangedOnlyWrite.h"
#include "controller/ValueOrigins.h"
#include "platform/MessageSeam.h"

#include <algorithm>

namespace app {
namespace {

constexpr const char* kKey = "OnlyChanged";
constexpr const char* kTitle = "Write Device";

void tellError(TEConfigForm& window, const std::string& status, const std::string& text)
{
    window.SetStatusText(2, " Status: " + status);
    platform::showMessage({kTitle, text, platform::MessageIcon::Error, platform::MessageButtons::Ok});
}

// Values changed on the device since they were read: the user says whether they are written over.
// False when the user cancelled the write.
bool settleChangedOnDevice(TEConfigForm& window, changedonly::WritePlan& plan)
{
    // Nothing changed on the device, so the plan stands as built.
    if (plan.changedOnDevice.empty()) return true;
    // While the user answers, the device may be changed again or another put in its place.
    plan.readJustBefore = false;
    const std::string text =
        "The device no longer holds what was read from it for these values; they were changed on the device "
        "since:\r\n" + changedonly::changedOnDeviceText(window.dataController, plan) +
        "\r\n\r\nDo you want to write over them? (No: the device keeps them, the other changed values are written.)";
    // Yes keeps the whole plan. No removes from plan.writes every write whose parameter is listed
    // in changedOnDevice. Cancel, or closing the box, returns false and nothing is written.
    switch (platform::showMessage({"Write to device", text, platform::MessageIcon::Warning,
                                   platform::MessageButtons::YesNoCancel})) {
    case platform::MessageAnswer::Yes:
        return true;
    case platform::MessageAnswer::No:
        std::erase_if(plan.writes, [&](const changedonly::PlannedWrite& write) {
            return std::find(plan.changedOnDevice.begin(), plan.changedOnDevice.end(), write.parameter) !=
                   plan.changedOnDevice.end();
        });
        return true;
    default:
        return false;
    }
}

// The singular is used only for exactly one: 1 gives "1 changed value", while 0 and 3 give
// "changed values".
std::string valuesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " changed value" : " changed values");
}

}  // namespace

std::string onlyChangedChoice(std::size_t changedCount)
{
    return "Only the " + valuesText(changedCount);
}

bool onlyChangedValues(const std::string& settingsPath) { return writeQuestionChoice(settingsPath, kKey); }

bool rememberOnlyChangedValues(const std::string& settingsPath, bool on)
{
    return rememberWriteQuestionChoice(settingsPath, kKey, on);
}

bool writeChangedValues(TEConfigForm& window, changelog::Recorder& changes, bool readBack,
                        const std::vector<configcheck::Finding>& unreadable)
{
    DataController& controller = window.dataController;
    // The same scope is both what is read from the device and what the plan is built over.
    const std::vector<Parameter*> scope = changedonly::changedSentByWrite(controller);
    const changedonly::DeviceRead read = changedonly::readDevice(controller, scope, true);
    // A read that did not start or was cancelled writes nothing. The read's own message is
    // preferred to the generic text, in both the status and the box.
    if (!read.started || read.canceled) {
        const std::string why = read.message.empty() ? "Error during communication. Please retry the operation."
                                                     : read.message;
        tellError(window, "nothing was written; " + why, why + "\r\nNothing was written to the device.");
        return false;
    }
    changedonly::WritePlan plan = changedonly::planOf(controller, scope, read.values);
    // The count is taken before the question, so a shorter list afterwards shows that No dropped
    // writes. For example, 5 planned with 2 changed on the device: No leaves 3, and leftOnDevice
    // is true.
    const std::size_t planned = plan.writes.size();
    if (!settleChangedOnDevice(window, plan)) {
        window.SetStatusText(2, " Status: the write was cancelled; nothing was written.");
        return false;
    }
    const bool leftOnDevice = plan.writes.size() < planned;
    // An empty plan still counts as success: either No removed every write, or nothing differed.
    if (plan.empty()) {
        window.SetStatusText(2, leftOnDevice ? " Status: nothing was written; the device keeps its own values."
                                             : " Status: the device already holds the changed values; nothing was "
                                               "written.");
        return true;
    }
    // writeReadingBack shows its own result and sets its own status.
    if (readBack) return writeReadingBack(window, changes, unreadable, &plan);
    std::string message;
    // A non-empty message counts as a failure even when writePlan returned true.
    if (!changedonly::writePlan(controller, plan, message, true) || !message.empty()) {
        platform::showMessage({kTitle, "Error during communication. Please retry the operation.",
                               platform::MessageIcon::Error, platform::MessageButtons::Ok});
        window.SetStatusText(2, " Status: " + message);
        return false;
    }
    // What the user kept from the device is still changed here, to be written another time.
    if (!leftOnDevice) window.session().configChanged = false;
    // The count is of the writes actually sent after any No, e.g. "the 3 changed values that
    // differed ...".
    window.SetStatusText(2, " Status: the " + valuesText(plan.writes.size()) +
                                " that differed from the device were written correctly.");
    return true;
}

}  // namespace app
