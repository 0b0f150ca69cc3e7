// A disk that fills up half-way: while a FileSizeLimit lives, no file this
// program writes may grow beyond `bytes`, and a write past that fails instead
// of ending the program.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit tight = previous_;
        tight.rlim_cur = bytes;
        applied_ = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied() const { return applied_; }

private:
    void (*previousHandler_)(int);
    rlimit previous_{};
    bool applied_ = false;
};

}  // namespace testsupport
