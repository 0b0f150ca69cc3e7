#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool writeEverything(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Plain POSIX rather than QSaveFile: QSaveFile's buffered write reports a
// short write (a full disk) as success and renames the cut file into place.
bool writeFileAtomically(const std::string& path, const std::string& content)
{
    std::string aside = path + ".XXXXXX";
    const int fd = ::mkstemp(aside.data());
    if (fd < 0) return false;
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : modeForNewFile();
    bool ok = ::fchmod(fd, mode) == 0 && writeEverything(fd, content) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(aside.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        // Callers tell the user why; the clean-up must not change the reason.
        ::unlink(aside.c_str());
        errno = failure != 0 ? failure : EIO;
    }
    return ok;
}

}  // namespace platform
