// The main window as the program builds it, with the pictures of the source
// tree, for the tests of the window.
#pragma once

#include "app/Configform.h"
#include "platform/ProgramDirectory.h"

#include <memory>

namespace apptest {

// Points the program folder at the source tree, where img/ and lib/ are.
class SourceProgramFolder {
public:
    SourceProgramFolder() { platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR); }
    ~SourceProgramFolder() { platform::setProgramDirectory(""); }
};

}  // namespace apptest
