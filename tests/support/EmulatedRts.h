// Makes a pseudo-terminal look like a serial line whose RTS the program keys
// by hand (a pseudo-terminal has no modem lines), by standing in for ioctl()
// while an EmulatedRts lives, and keeps the RTS level where a test sees it.
#pragma once

namespace testsupport {

class EmulatedRts {
public:
    EmulatedRts();
    ~EmulatedRts();
    EmulatedRts(const EmulatedRts&) = delete;
    EmulatedRts& operator=(const EmulatedRts&) = delete;

    // RTS as the program left it.
    static bool raised();
    // How often the program raised it.
    static int raises();
};

}  // namespace testsupport
