// Where the values of a configuration came from, as far as the controller's
// operations and the windows need it: which values a write leaves alone
// because they were never read, how a file marks them, and how the values a
// user's edit changes become the user's.
#pragma once

#include "controller/ConfigurationCheck.h"
#include "controller/Datacontrollerclass.h"
#include "controller/EditHistory.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class IniFile;

namespace controller {

// The section of a configuration file that lists the parameters whose value
// in the file was not read from the device; a program that does not know it
// ignores it like any other section it has no menu for.
inline constexpr const char* kNotReadSection = "NOT READ FROM DEVICE";

// After a load of `file`: a value the file lists as not read stays unread, a
// parameter the file did not hold or held as no number of its kind has the
// model's default, one whose value the file held out of its limits keeps what
// it had, and every other value is the file's.
void markLoadedOrigins(DataController& controller, const IniFile& file, const configcheck::LoadReport& report);

// After a read of the whole configuration that stopped before them: whatever
// was loaded or typed for these values, the device's own are unknown. Each
// shows the model's default, unmarked as a change, and a write leaves it.
void markNotReached(const std::vector<Parameter*>& unreached);
// The values of the last loaded file that did not read and that a write of
// `menuNumbers` (every menu when empty) leaves as they are on the device: those
// still at the default they took, neither typed since nor read from the device.
std::vector<configcheck::Finding> unreadableLeftByWrite(const DataController& controller,
                                                        const std::vector<int>& menuNumbers);
// "These values in the file could not be read and will be left as they are on
// the device: A = nan." before a write; empty for none.
std::string unreadableLeftText(const std::vector<configcheck::Finding>& unreadable);
// The same after the write: "Not written, as the file's values could not be
// read; the device keeps its own: A = nan."; empty for none.
std::string unreadableNotWrittenText(const std::vector<configcheck::Finding>& unreadable);

// The sentence the write questions add when a write leaves values as they are
// on the device; empty for none.
std::string leftAsTheyAreText(std::size_t count);
// The question before a write of the configuration, with that sentence and the
// one naming the file's values that did not read.
std::string writeQuestion(std::size_t leftAsTheyAre, const std::vector<configcheck::Finding>& unreadable = {});

// The tooltip of a control whose value was not read.
inline constexpr const char* kNotReadTip =
    "Value not read from the device: shown is a default, and a write leaves the device's own value as it is.";

// While the outermost scope of a user's edit lives, every value that changes
// counts as typed, with the values the page's rules set in consequence; a
// value `chosen` is the user's even when the edit left it as it was (a choice
// clicked again). Inside a scope of the program's own (a page brought up to
// date), nested user scopes change no origin: only the outermost decides.
// The outermost scope of a user's edit is one step of the edit history;
// `typing` keeps the step open for the next keystroke into the same edit.
class ValueChangeScope {
public:
    enum class By { User, Program };
    ValueChangeScope(DataController& controller, By by, Parameter* chosen = nullptr, bool typing = false);
    ~ValueChangeScope();
    ValueChangeScope(const ValueChangeScope&) = delete;
    ValueChangeScope& operator=(const ValueChangeScope&) = delete;

private:
    DataController& controller_;
    bool outermost_ = false;
    By by_ = By::User;
    Parameter* chosen_ = nullptr;
    // Holds the values before the edit, and records the step once the origins are settled.
    std::optional<EditRecorder> recorder_;
};

}  // namespace controller
