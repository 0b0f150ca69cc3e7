// Test programs see only a ports folder of their own (an empty one unless a
// test links its own COMn there), never this machine's serial devices. A test
// that means to look at those lets them in while this object lives.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

class MachinePortsVisible {
public:
    MachinePortsVisible()
    {
        if (const char* old = std::getenv("SETWRIGHT_PORTS_FOLDER_ONLY")) previous_ = old, hadPrevious_ = true;
        ::unsetenv("SETWRIGHT_PORTS_FOLDER_ONLY");
    }
    ~MachinePortsVisible()
    {
        if (hadPrevious_) ::setenv("SETWRIGHT_PORTS_FOLDER_ONLY", previous_.c_str(), 1);
    }
    MachinePortsVisible(const MachinePortsVisible&) = delete;
    MachinePortsVisible& operator=(const MachinePortsVisible&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace testsupport
