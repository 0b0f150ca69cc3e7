// The recent files under a file dialog's own folder view, so that the file
// of yesterday is reached from Ctrl+L's dialog with the keyboard alone.
#pragma once

#include <string>
#include <vector>

class QFileDialog;

namespace app {

// Adds the list "Recent configurations" (Alt+R, or Tab) to the dialog, which
// then is the program's own rather than the desktop's. Enter or a double click
// on an entry puts its path into `chosen` and accepts the dialog, even when
// the file is gone since: the caller names it.
void offerRecentFiles(QFileDialog& dialog, const std::vector<std::string>& files, std::string& chosen);

}  // namespace app
