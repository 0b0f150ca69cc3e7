// "Read back after writing" for the window's Write: the choice, kept in the
// settings file, and the write that reads its parameters back and names every
// value the device did not keep.
#pragma once

#include "controller/ConfigurationCheck.h"

#include <string>
#include <vector>

class TEConfigForm;

namespace changelog {
class Recorder;
}

namespace changedonly {
struct WritePlan;
}

namespace app {

inline constexpr const char* kReadBackChoice = "Read back after writing";

// The choice as last made (off until the user ticks it).
// A yes/no choice of Write's question, kept under `key` in the settings file's [Write] section.
bool writeQuestionChoice(const std::string& settingsPath, const char* key);
bool rememberWriteQuestionChoice(const std::string& settingsPath, const char* key, bool on);

bool readBackAfterWriting(const std::string& settingsPath);
// False when the settings file could not be written.
bool rememberReadBackAfterWriting(const std::string& settingsPath, bool on);

// Writes the window's configuration and reads the written menus back. The
// window then shows what the device holds, but for the values the device did
// not acknowledge, which stay the user's, marked changed, to be written; the
// result names those, what the device acknowledged but holds otherwise, and
// the loaded file's values that did not read (`unreadable`), which the write left out.
// The change log's lines of values the device did not keep say so.
// True when the device holds every value written. With a `plan`, only its values are written.
bool writeReadingBack(TEConfigForm& window, changelog::Recorder& changes,
                      const std::vector<configcheck::Finding>& unreadable = {},
                      const changedonly::WritePlan* plan = nullptr);

}  // namespace app
