// A program folder for the tests of the main window: a temporary folder that
// sees the source tree's pictures and library, so the window looks as it
// ships, while everything it writes (its settings file) stays in the folder.
#pragma once

#include "platform/ProgramDirectory.h"
#include "support/TempDir.h"

#include <filesystem>

namespace apptest {

class SourceProgramFolder {
public:
    SourceProgramFolder()
    {
        for (const char* shipped : {"img", "lib"})
            std::filesystem::create_directory_symlink(std::filesystem::path(SETWRIGHT_SOURCE_DIR) / shipped,
                                                      std::filesystem::path(folder.path()) / shipped);
        platform::setProgramDirectory(folder.path());
    }
    ~SourceProgramFolder() { platform::setProgramDirectory(""); }

    testsupport::TempDir folder;
};

}  // namespace apptest
