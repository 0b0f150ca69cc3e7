/*
 * Replaces tcdrain across the test program. While outputStalled is set, calls wait on a condition
 * variable until a StalledTransmitter's destructor clears the flag; otherwise they go to the C
 * library's tcdrain, found with dlsym(RTLD_NEXT).
 */
#include "support/StalledTransmitter.h"

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>

namespace {

std::mutex mutex;
std::condition_variable released;

using DrainFunction = int (*)(int);

DrainFunction systemDrain()
{
    // Looked up once and cached; RTLD_NEXT finds the next definition after this one.
    static const auto function = reinterpret_cast<DrainFunction>(::dlsym(RTLD_NEXT, "tcdrain"));
    return function;
}

}  // namespace

// Stands in for the C library's tcdrain for the whole test program.
extern "C" int tcdrain(int fd)
{
    if (testsupport::outputStalled) {
        std::unique_lock lock(mutex);
        released.wait(lock, [] { return !testsupport::outputStalled; });
        return 0;
    }
    return systemDrain()(fd);
}

namespace testsupport {

StalledTransmitter::StalledTransmitter() { outputStalled = true; }

StalledTransmitter::~StalledTransmitter()
{
    {
        // The flag is cleared under the mutex, so a caller between its check and its wait cannot
        // miss the notification.
        std::lock_guard lock(mutex);
        outputStalled = false;
    }
    released.notify_all();
}

}  // namespace testsupport
