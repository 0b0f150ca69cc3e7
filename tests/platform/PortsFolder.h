// A temporary ports folder that the program looks in for COMn while a test runs.
#pragma once

#include "support/TempDir.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testsupport {

struct PortsFolder {
    PortsFolder() { ::setenv("SETWRIGHT_PORTS_DIR", dir.path().c_str(), 1); }
    ~PortsFolder() { ::unsetenv("SETWRIGHT_PORTS_DIR"); }
    // Links COMn to `target`; true when the link was made.
    bool link(int port, const std::string& target) const
    {
        return ::symlink(target.c_str(), entry(port).c_str()) == 0;
    }
    bool unlink(int port) const { return ::unlink(entry(port).c_str()) == 0; }
    std::string entry(int port) const { return dir.file("COM" + std::to_string(port)); }

    TempDir dir;
};

}  // namespace testsupport
