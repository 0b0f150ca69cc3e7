// The reading end of a named pipe, opened without waiting for a writer, so a
// test whose writer never comes (or replaced the pipe) fails instead of hanging.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace testsupport {

class PipeReader {
public:
    explicit PipeReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~PipeReader()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool opened() const { return fd_ >= 0; }

    // What writers sent, up to the end after the first bytes, or what came within `timeoutMs`.
    std::string read(int timeoutMs = 10000)
    {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (fd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 50);
            char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
            // Before any writer came, the end of the pipe means nothing yet.
            else if (n == 0 && !received.empty()) break;
        }
        return received;
    }

private:
    int fd_;
};

}  // namespace testsupport
