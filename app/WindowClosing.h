// Closing the main window ends the program: the windows it opened or that
// watch its line (the communication monitor, the compare list, the change
// log, a progress window) go with it, so none keeps the process and its port.
#pragma once

class QWidget;

namespace app {

// Closes every other shown window of the program; false when one refused
// (its own question was answered Cancel), and the program goes on.
bool closeOtherWindows(const QWidget& mainWindow);

}  // namespace app
