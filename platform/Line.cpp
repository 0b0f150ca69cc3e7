/*
 * Holds the reading logic shared by every kind of line. readFrame() polls the subclass's
 * descriptor together with an eventfd, so interrupt() from another thread ends any wait.
 * Subclasses supply descriptor(), readSome() and endOfFileError(). The eventfd is made with the
 * object; interrupt() adds to it and clearInterrupt() empties it.
 */
#include "platform/Line.h"

#include "platform/PollDeadline.h"

#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

bool isLineGoneError(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE || error == ECONNRESET ||
           error == ECONNABORTED || error == ENOTCONN || error == ENETUNREACH || error == EHOSTUNREACH;
}

// If eventfd fails, wakeFd_ stays -1: interrupt() and clearInterrupt() then do nothing, and poll
// ignores the negative descriptor.
Line::Line() { wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

Line::~Line()
{
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

int Line::endOfFileError() const { return EIO; }

std::string Line::openErrorText(int error) const { return std::strerror(error); }

ReadOutcome Line::readFrame(std::uint8_t* buffer, std::size_t capacity, int totalMs, int intervalMs,
                            std::size_t& count, int& error, const FrameEnd& frameEnd,
                            LineClock::time_point* lastByteAt)
{
    count = 0;
    error = 0;
    const int fd = descriptor();
    if (fd < 0) {
        error = EBADF;
        return ReadOutcome::Error;
    }
    const auto totalDeadline = LineClock::now() + std::chrono::milliseconds(totalMs);
    // The total deadline is fixed at the start. After each byte the deadline becomes the earlier
    // of that byte's time plus intervalMs and the total. With 1000 and 50, a byte at 200 ms moves
    // the wait's end to 250 ms.
    auto deadline = totalDeadline;
    while (count < capacity) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int ready = pollUntil(fds, 2, deadline);
        if (ready < 0) {
            // A retry after a signal keeps the same deadline.
            if (errno == EINTR) continue;
            error = errno;
            return ReadOutcome::Error;
        }
        // The interrupt is checked before any data, so it wins even when bytes are waiting;
        // reading it consumes it, so the next read is not ended too.
        if (fds[1].revents & POLLIN) {
            clearInterrupt();
            return ReadOutcome::Interrupted;
        }
        if (ready == 0) {
            // A zero from pollUntil ahead of the deadline is waited again, so a time-out is never
            // cut short.
            if (!passed(deadline)) continue;
            return count > 0 ? ReadOutcome::Complete : ReadOutcome::TimedOut;
        }
        const ssize_t n = readSome(buffer + count, capacity - count);
        if (n < 0) {
            // EAGAIN also covers a readSome() that received only line control.
            if (errno == EAGAIN || errno == EINTR) continue;
            error = errno;
            if (!isLineGoneError(error)) return ReadOutcome::Error;
            // What arrived before the line died is still an answer; the next wait sees the hang-up.
            if (count > 0) return ReadOutcome::Complete;
            return ReadOutcome::HungUp;
        }
        if (n == 0) {
            // End of file: the other end hung up.
            if (count > 0) return ReadOutcome::Complete;
            error = endOfFileError();
            return ReadOutcome::HungUp;
        }
        count += static_cast<std::size_t>(n);
        const auto arrived = LineClock::now();
        if (lastByteAt) *lastByteAt = arrived;
        if (frameEnd) {
            const std::size_t frame = frameEnd(buffer, count);
            // A reported length beyond the bytes held is ignored and reading goes on.
            if (frame > 0 && frame <= count) return ReadOutcome::Complete;
        }
        const auto intervalDeadline = arrived + std::chrono::milliseconds(intervalMs);
        deadline = std::min(intervalDeadline, totalDeadline);
    }
    // A full buffer counts as a complete frame.
    return ReadOutcome::Complete;
}

void Line::interrupt()
{
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof(one));
}

void Line::clearInterrupt()
{
    std::uint64_t value = 0;
    if (wakeFd_ >= 0) [[maybe_unused]] auto n = ::read(wakeFd_, &value, sizeof(value));
}

}  // namespace platform
