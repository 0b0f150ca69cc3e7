// The main window's session: which mode it is in and the flags every command
// reads and changes. One value, held by the window for its whole life, so the
// pages can link to its flags and every way out of a session clears the same.
#pragma once

#include "controller/SessionMode.h"

#include <string>

namespace app {

struct SessionState {
    // The values are those of a window with no configuration open.
    SessionMode sessionMode = SessionMode::smNone;
    // A device read, write or log read is running; most commands return at once meanwhile.
    bool busy = false;
    // What the pages show differs from what was last read, written or saved; the pages set it on every edit.
    bool configChanged = false;
    // After the next successful read the first page under "Operational" is shown, not the page that was open.
    bool selectOperationalAfterRead = true;
    bool writing = false;
    // A file named on the command line was loaded: a model set-up then neither loads the model's default
    // configuration nor builds the pages, which would replace the file's values.
    bool commandLineConfigLoaded = false;
    // The last model set-up succeeded.
    bool modelReady = false;
    // The runtime page of a connected device keeps its values refreshed; commands that find the window busy
    // clear it to stop that refresh.
    bool runtimeRefreshActive = false;
    // The firmware version text of the current model or device, as the identification area shows it.
    std::string firmwareText;

    // Back to no configuration (a disconnect, leaving an offline configuration). The firmware text and the
    // page choice after a read are left to the next session, which sets them before it shows them.
    void endSession()
    {
        sessionMode = SessionMode::smNone;
        busy = false;
        configChanged = false;
        writing = false;
        commandLineConfigLoaded = false;
        modelReady = false;
    }
};

}  // namespace app
