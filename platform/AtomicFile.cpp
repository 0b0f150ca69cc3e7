#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name the bytes finally belong to: `path` with every symbolic link at its
// end followed, also a link whose target does not exist yet (saving creates
// it, as the shell's ">" does). False with errno on a loop or a link that
// cannot be read.
bool followLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int depth = 0; depth <= kMaxLinks; ++depth) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT;
        if (!S_ISLNK(status.st_mode)) return true;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return false;
        link.resize(static_cast<std::size_t>(n));
        target = link.empty() || link[0] == '/' ? link : folderOf(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// Into the name as it is: a pipe, a terminal or a device gets the bytes; a
// regular file behind a name that cannot be renamed onto is rewritten in place.
// A pipe without a reader fails at once (ENXIO) rather than hanging the program.
bool writeThrough(const std::string& path, const std::string& content, bool truncate)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : 0));
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAll(fd, content);
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) errno = failure != 0 ? failure : EIO;
    return ok;
}

// Written beside `target` and renamed onto it; `mode` is the new file's.
bool writeAside(const std::string& target, const std::string& content, mode_t mode)
{
    std::string aside = target + ".XXXXXX";
    const int fd = ::mkstemp(aside.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(aside.c_str(), target.c_str()) != 0) {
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

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool writeAll(int fd, const std::string& content)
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
// short write (a full disk) as success and renames the cut file into place,
// and it replaces a link by a file of its own.
bool writeFileAtomically(const std::string& path, const std::string& content)
{
    struct stat named {};
    const bool exists = ::stat(path.c_str(), &named) == 0;
    if (!exists && errno != ENOENT) return false;  // a loop of links, a folder we may not enter
    if (exists && S_ISDIR(named.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(named.st_mode)) return writeThrough(path, content, false);

    std::string target;
    if (!followLinks(path, target)) return false;
    if (!exists) return writeAside(target, content, modeForNewFile());
    struct stat resolved {};
    // A name the links cannot be followed by (/dev/stdout redirected to a file
    // leads through /proc): rewriting in place still reaches what it names.
    if (::stat(target.c_str(), &resolved) != 0 || !sameFile(named, resolved)) return writeThrough(path, content, true);
    // A file its owner made read-only is not replaced behind their back.
    if (::access(target.c_str(), W_OK) != 0) return false;
    return writeAside(target, content, named.st_mode & 07777);
}

std::string saveFailureText(const std::string& path, int errnoValue)
{
    return path + ": " + std::strerror(errnoValue);
}

std::string saveTargetProblem(const std::string& path)
{
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0) {
        if (S_ISDIR(named.st_mode)) return saveFailureText(path, EISDIR);
        if (::access(path.c_str(), W_OK) != 0) return saveFailureText(path, errno);
        if (!S_ISREG(named.st_mode)) return {};
    } else if (errno != ENOENT) {
        return saveFailureText(path, errno);
    }
    std::string target;
    if (!followLinks(path, target)) return saveFailureText(path, errno);
    const std::string folder = folderOf(target);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return saveFailureText(path, errno);
    if (!S_ISDIR(status.st_mode)) return saveFailureText(path, ENOTDIR);
    // The file is written beside its target and renamed: the folder must take a new name.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return saveFailureText(path, errno);
    return {};
}

}  // namespace platform
