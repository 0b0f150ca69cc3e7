// The configuration files last loaded or saved, newest first, kept in the
// settings file so that yesterday's file is two clicks away after a restart.
// A file is listed once, under the path its links lead to.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace app {

inline constexpr int kRecentFilesKept = 8;

// As kept, newest first. Entries a hand-edited settings file may hold that
// cannot name a file (empty, relative, longer than any path, repeated) are left out.
std::vector<std::string> recentFiles(const std::string& settingsPath);
// `file` first, once; the oldest beyond the bound falls off. A path the settings
// file cannot hold as it is (a line break, spaces at its end) is not kept.
// False when the settings file could not be written.
bool rememberRecentFile(const std::string& settingsPath, const std::string& file);
// Takes `file` (as listed, or any path to it) off the list.
bool forgetRecentFile(const std::string& settingsPath, const std::string& file);

// The text of the list's `index`th entry (0 is the newest) in a menu: its
// number as the access key, the file's name and its folder, both cut in the
// middle when long, the home folder as "~".
QString recentFileMenuText(int index, const std::string& file);

// Why a listed file cannot be loaded any more ("" when it still can), naming it.
std::string recentFileGoneText(const std::string& file);

}  // namespace app
