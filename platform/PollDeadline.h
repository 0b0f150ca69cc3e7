// poll() against a deadline of the steady clock, for the lines' timed waits.
#pragma once

#include <chrono>
#include <ctime>
#include <poll.h>

namespace platform {

using LineClock = std::chrono::steady_clock;

// The time left until `deadline`, rounded up: a wait never ends before its
// deadline, or a pause the line allows would end a frame early.
inline timespec timeUntil(LineClock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - LineClock::now()).count();
    if (left <= 0) return timespec{0, 0};
    return timespec{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
}

inline bool passed(LineClock::time_point deadline) { return LineClock::now() >= deadline; }

inline int pollUntil(pollfd* fds, nfds_t count, LineClock::time_point deadline)
{
    const timespec left = timeUntil(deadline);
    return ::ppoll(fds, count, &left, nullptr);
}

}  // namespace platform
