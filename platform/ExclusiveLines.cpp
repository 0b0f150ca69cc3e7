#include "platform/ExclusiveLines.h"

#include <atomic>
#include <sys/ioctl.h>

namespace platform {
namespace {

// Fixed slots of lock-free atomics: a signal handler may read them at any
// time. A slot holds fd + 1, so that zero means free.
constexpr int kSlots = 64;
std::atomic<int> lines[kSlots] = {};

}  // namespace

void noteExclusiveLine(int fd)
{
    for (auto& slot : lines) {
        int free = 0;
        if (slot.compare_exchange_strong(free, fd + 1)) return;
    }
}

void forgetExclusiveLine(int fd)
{
    for (auto& slot : lines) {
        int held = fd + 1;
        if (slot.compare_exchange_strong(held, 0)) return;
    }
}

void releaseExclusiveLines()
{
    for (auto& slot : lines) {
        const int held = slot.load();
        if (held > 0) ::ioctl(held - 1, TIOCNXCL);
    }
}

}  // namespace platform
