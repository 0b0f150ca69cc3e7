#include "platform/LineAppender.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool appendLineWhole(const std::string& path, const std::string& line, const std::string& header)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat status {};
    const bool examined = ::fstat(fd, &status) == 0;
    if (!examined || !S_ISREG(status.st_mode)) {
        const int failure = examined ? ESPIPE : errno;
        ::close(fd);
        errno = failure;
        return false;
    }
    const off_t size = status.st_size;
    std::string text;
    if (size == 0) {
        text = header;
    } else {
        // A line an earlier run could not finish stays as it is, ended, and apart from the new one.
        char last = '\n';
        if (::pread(fd, &last, 1, size - 1) == 1 && last != '\n') text = "\r\n";
    }
    text += line;
    bool whole = writeAll(fd, text) && ::fdatasync(fd) == 0;
    int failure = whole ? 0 : errno;
    if (!whole && ::ftruncate(fd, size) == 0) ::fdatasync(fd);
    if (::close(fd) != 0 && whole) {
        whole = false;
        failure = errno;
    }
    // Callers tell the user why; taking the cut line back must not change the reason.
    if (!whole) errno = failure != 0 ? failure : EIO;
    return whole;
}

}  // namespace platform
