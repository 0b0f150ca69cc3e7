/*
 * Keeps the read-back choice and carries out the write that checks itself by reading back. The two
 * choice helpers store Yes/No under a key in the settings file's Write section, for both this
 * choice and the changed-only one. writeReadingBack writes either a plan or the whole
 * configuration, logs the outcome, and rebuilds the pages from what the device now holds. It then
 * sets the values the device did not take back as the user's edits. Finally it builds one message
 * and one status line from the outcome.
 */
#include "app/WriteReadBack.h"

#include "app/Configform.h"
#include "app/ValuesThroughPages.h"
#include "controller/ChangeLog.h"
#include "controller/ChangedOnlyWrite.h"
#include "controller/ProgressView.h"
#include "controller/ValueOrigins.h"
#include "controller/WriteVerification.h"
#include "definitions/IniFile.h"
#include "pages/Tabviewclass.h"
#include "platform/MessageSeam.h"

#include <algorithm>
#include <map>

namespace app {
namespace {

constexpr const char* kSection = "Write";
constexpr const char* kKey = "ReadBack";
constexpr const char* kKeptNote = "The values not written stay on their pages, marked as changed, to be written again.";

// The values the device did not take are set again as the user's edits: the
// page's rules follow, they are marked changed and a later write sends them.
void keepValuesNotWritten(TEConfigForm& window, const verify::Outcome& outcome)
{
    DataController& controller = window.dataController;
    // Finds the value the user meant by parameter name, or null when the outcome holds none for
    // that name.
    const auto meantOf = [&outcome](const Parameter& parameter) -> const ValueSnapshot* {
        const auto meant = outcome.meant.find(parameter.getName());
        return meant != outcome.meant.end() ? &meant->second : nullptr;
    };
    std::vector<Parameter*> kept;
    // Names in meantKept that no longer resolve to a parameter are skipped.
    for (const std::string& name : outcome.meantKept)
        if (Parameter* parameter = controller.FindParameter(name)) kept.push_back(parameter);
    putThroughPages(window, kept,
                    {[&meantOf](TabView& page, const std::vector<Parameter*>& ofMenu) {
                         page.TakeValues(ofMenu, meantOf);
                     },
                     [&meantOf](Parameter& parameter) {
                         if (const ValueSnapshot* meant = meantOf(parameter)) parameter.restore(*meant);
                         // Typed is set even when meantOf found no value to restore.
                         parameter.setOrigin(ValueSource::Typed);
                     }});
}

}  // namespace

bool writeQuestionChoice(const std::string& settingsPath, const char* key)
{
    IniFile ini;
    // A settings file that does not load reads as off.
    if (!ini.load(settingsPath)) return false;
    const std::string value = ini.readString(kSection, key);
    // Only these three spellings mean on; "Y", "true" or "1" read as off.
    return value == "Yes" || value == "yes" || value == "YES";
}

bool rememberWriteQuestionChoice(const std::string& settingsPath, const char* key, bool on)
{
    IniFile ini;
    // A failed load is not an error here; only the save decides the result, and the file's other
    // keys are kept when it did load.
    ini.load(settingsPath);
    ini.writeString(kSection, key, on ? "Yes" : "No");
    return ini.save(settingsPath);
}

bool readBackAfterWriting(const std::string& settingsPath) { return writeQuestionChoice(settingsPath, kKey); }

bool rememberReadBackAfterWriting(const std::string& settingsPath, bool on)
{
    return rememberWriteQuestionChoice(settingsPath, kKey, on);
}

bool writeReadingBack(TEConfigForm& window, changelog::Recorder& changes,
                      const std::vector<configcheck::Finding>& unreadable, const changedonly::WritePlan* plan)
{
    // With a plan, only its writes are sent; without one, writeAndReadBack covers the
    // configuration.
    const verify::Outcome outcome = plan != nullptr ? changedonly::writePlanReadingBack(window.dataController, *plan, true)
                                                    : verify::writeAndReadBack(window.dataController, {}, true);
    // The change log gets the outcome before any early return, so a failed write is logged too.
    changes.readBack(outcome);
    if (!outcome.started || !outcome.readBack) {
        // As a plain write that failed: the values not sent are still the user's, and still to be written.
        platform::showMessage({"Write Device", "Error during communication. Please retry the operation.",
                               platform::MessageIcon::Error, platform::MessageButtons::Ok});
        // The status line changes only when the write left a message.
        if (!outcome.writeMessage.empty()) window.SetStatusText(2, " Status: " + outcome.writeMessage);
        return false;
    }
    // The read-back's progress window took the write's place: the write's comes back with how it all ended.
    ProgressView& progress = window.dataController.CreateProgressDialog(window.dataController.device.menuCount(), false);
    progress.Show();
    progress.ShowResult(verify::resultText(outcome));
    // The read-back replaced the values: the pages show what the device holds now,
    // but for the values it never took, which are the user's still.
    window.dataController.files().forgetLoadFindings();
    window.BuildPages();
    window.session().configChanged = false;
    keepValuesNotWritten(window, outcome);
    // An empty write message means no write reported a failure.
    const bool written = outcome.writeMessage.empty();
    std::string text = verify::readBackText(outcome);
    // The text is built by prepending. It reads, in order: unreadable values left out, the write
    // failure, the not-written list with its note, the read-back text, and, when not verified, the
    // counts at the end.
    if (const std::string notWritten = verify::notWrittenText(outcome); !notWritten.empty()) {
        const std::string kept = outcome.meantKept.empty() ? std::string() : "\r\n" + std::string(kKeptNote);
        text = notWritten + kept + "\r\n\r\n" + text;
    }
    if (!written) text = "Not every parameter was written: " + outcome.writeMessage + "\r\n\r\n" + text;
    const std::string leftOut = controller::unreadableNotWrittenText(unreadable);
    if (!leftOut.empty()) text = leftOut + "\r\n\r\n" + text;
    if (!outcome.verified()) text += "\r\n\r\n" + verify::countText(outcome);
    // The status picks the first that applies: whole, then the left-out text, then a mismatch on
    // the device, then the write message.
    const bool whole = outcome.verified() && leftOut.empty();
    window.SetStatusText(2, whole                 ? " Status: values were written correctly to the device."
                            : outcome.verified() ? " Status: " + leftOut
                            : written            ? " Status: the device does not hold every value written."
                                                 : " Status: " + outcome.writeMessage);
    platform::showMessage({"Write Device", text,
                           whole ? platform::MessageIcon::Information : platform::MessageIcon::Warning,
                           platform::MessageButtons::Ok});
    // leftOut does not affect the result: a verified write that left unreadable values out returns
    // true but shows a warning.
    return outcome.verified();
}

}  // namespace app
