#include "support/EmulatedRts.h"
#include "support/StalledTransmitter.h"

#include <asm/ioctls.h>
#include <asm/termios.h>
#include <atomic>
#include <cstdarg>
#include <dlfcn.h>

namespace {

std::atomic<bool> active {false};
std::atomic<bool> rts {false};
std::atomic<int> raiseCount {0};

using IoctlFunction = int (*)(int, unsigned long, ...);

IoctlFunction systemIoctl()
{
    static const auto function = reinterpret_cast<IoctlFunction>(::dlsym(RTLD_NEXT, "ioctl"));
    return function;
}

}  // namespace

// Stands in for the C library's ioctl for the whole test program; everything
// but the modem-line requests of an active EmulatedRts and the output queue of
// a stalled transmitter goes through unchanged.
extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == TIOCOUTQ && testsupport::outputStalled) {
        *static_cast<int*>(argument) = 64;
        return 0;
    }
    if (active) {
        int* lines = static_cast<int*>(argument);
        switch (request) {
        case TIOCMGET: *lines = TIOCM_DTR | (rts ? TIOCM_RTS : 0); return 0;
        case TIOCMBIS:
            if (*lines & TIOCM_RTS) {
                rts = true;
                ++raiseCount;
            }
            return 0;
        case TIOCMBIC:
            if (*lines & TIOCM_RTS) rts = false;
            return 0;
        default: break;
        }
    }
    return systemIoctl()(fd, request, argument);
}

namespace testsupport {

// Here, beside the ioctl that reads it, so that a test program using a
// StalledTransmitter always links this ioctl too.
std::atomic<bool> outputStalled {false};

EmulatedRts::EmulatedRts()
{
    rts = false;
    raiseCount = 0;
    active = true;
}

EmulatedRts::~EmulatedRts() { active = false; }

bool EmulatedRts::raised() { return rts; }
int EmulatedRts::raises() { return raiseCount; }

}  // namespace testsupport
