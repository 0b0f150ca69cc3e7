// What every test program sets up before its first case: windows drawn
// off-screen unless asked otherwise, and no serial port of this machine
// listed or opened unless a test says so (support/MachinePorts.h).
#pragma once

#include <QTemporaryDir>

namespace testsupport {

class TestEnvironment {
public:
    TestEnvironment();

private:
    QTemporaryDir noPorts_;  // the ports folder: empty, and gone with the program
};

}  // namespace testsupport
