// The master's reception timing the device-facing tests run with: the fast
// one, or the written one when SETWRIGHT_TEST_TIMING is "written". ctest runs
// those suites once each way.
#pragma once

#include "modbus/Modthread.h"

#include <cstdlib>
#include <cstring>

namespace testsupport {

inline bool writtenTimingUnderTest()
{
    const char* timing = std::getenv("SETWRIGHT_TEST_TIMING");
    return timing && std::strcmp(timing, "written") == 0;
}

inline void useTimingUnderTest(modbus::TModThread& master) { master.SetWrittenTiming(writtenTimingUnderTest()); }

}  // namespace testsupport
