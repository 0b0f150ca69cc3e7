#pragma once

namespace app {

// Starts the program and runs its event loop until the main window closes.
int runApplication(int argc, char** argv);

}  // namespace app
