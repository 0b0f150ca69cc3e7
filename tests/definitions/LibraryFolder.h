// A temporary program folder with a model library in it; the program directory
// points at it for the lifetime of the object.
#pragma once

#include "platform/ProgramDirectory.h"
#include "support/TempDir.h"

#include <string>

class LibraryFolder {
public:
    LibraryFolder() { platform::setProgramDirectory(dir.path()); }
    ~LibraryFolder() { platform::setProgramDirectory(""); }
    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;

    std::string definition(const std::string& name, const std::string& content) const
    {
        return dir.write("lib/cfg/dev/" + name, content);
    }
    std::string label(const std::string& name, const std::string& content) const
    {
        return dir.write("lib/cfg/dev/lbl/" + name, content);
    }
    std::string lists(const std::string& content) const { return dir.write("lib/cfg/lists.ini", content); }
    std::string devFolder() const { return dir.path() + "/lib/cfg/dev/"; }

    testsupport::TempDir dir;
};
