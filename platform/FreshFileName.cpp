/*
 * Tries the given name, then numbered variants, each through an exclusive create, and stops at the
 * first that succeeds or at any error other than "already exists".
 */
#include "platform/FreshFileName.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMostTries = 1000;

std::string numbered(const std::string& path, int number)
{
    // With number 1 the path is returned unchanged. "logs/run.csv" with 3 gives "logs/run-3.csv".
    // A dot that appears only in a folder name is ignored, so "a.d/run" with 2 gives "a.d/run-2".
    if (number == 1) return path;
    const auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

}  // namespace

std::string claimFreshFile(const std::string& path)
{
    for (int number = 1; number <= kMostTries; ++number) {
        const std::string candidate = numbered(path, number);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) return {};
    }
    // If all 1000 names are taken, the result is reported as EEXIST.
    errno = EEXIST;
    return {};
}

}  // namespace platform
