// The folder the program writes to: its settings file, error logs and default
// configurations. Beside the executable when that folder is writable (a build
// folder, a portable copy), so everything of one copy stays together; the
// user's configuration folder otherwise (an installed program under /usr).
#pragma once

#include <string>

namespace platform {

// Decided anew on each call (cheap), so a test that points the program folder
// elsewhere gets that folder. Created when it does not exist yet. No separator at the end.
std::string writableDirectory();
// writableDirectory() + "/" + relative.
std::string writablePath(const std::string& relative);
// The program's settings file: the executable's name with ".ini" in place of
// any extension, in writableDirectory().
std::string settingsFilePath();
// The windowed program's settings file, which the command-line tool beside it
// reads too, so both front ends use the same port settings.
std::string windowSettingsFilePath();

}  // namespace platform
