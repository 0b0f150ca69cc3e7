#include "app/WriteReadBack.h"

#include "app/Configform.h"
#include "controller/WriteVerification.h"
#include "definitions/IniFile.h"
#include "platform/MessageSeam.h"

namespace app {
namespace {

constexpr const char* kSection = "Write";
constexpr const char* kKey = "ReadBack";

}  // namespace

bool readBackAfterWriting(const std::string& settingsPath)
{
    IniFile ini;
    if (!ini.load(settingsPath)) return false;
    const std::string value = ini.readString(kSection, kKey);
    return value == "Yes" || value == "yes" || value == "YES";
}

bool rememberReadBackAfterWriting(const std::string& settingsPath, bool on)
{
    IniFile ini;
    ini.load(settingsPath);
    ini.writeString(kSection, kKey, on ? "Yes" : "No");
    return ini.save(settingsPath);
}

bool writeReadingBack(TEConfigForm& window)
{
    const verify::Outcome outcome = verify::writeAndReadBack(window.dataController, {}, true);
    if (!outcome.started || !outcome.readBack) {
        // As a plain write that failed: the values not sent are still the user's, and still to be written.
        platform::showMessage({"Write Device", "Error during communication. Please retry the operation.",
                               platform::MessageIcon::Error, platform::MessageButtons::Ok});
        if (!outcome.writeMessage.empty()) window.SetStatusText(2, " Status: " + outcome.writeMessage);
        return false;
    }
    // The read-back replaced the values: the pages show what the device holds now.
    window.dataController.lastLoad = {};
    window.BuildPages();
    window.configChanged = false;
    const bool written = outcome.writeMessage.empty();
    std::string text = verify::outcomeText(outcome);
    if (!written) text = "Not every parameter was written: " + outcome.writeMessage + "\r\n\r\n" + text;
    window.SetStatusText(2, outcome.verified() ? " Status: values were written correctly to the device."
                            : written        ? " Status: the device does not hold every value written."
                                             : " Status: " + outcome.writeMessage);
    platform::showMessage({"Write Device", text,
                           outcome.verified() ? platform::MessageIcon::Information : platform::MessageIcon::Warning,
                           platform::MessageButtons::Ok});
    return outcome.verified();
}

}  // namespace app
