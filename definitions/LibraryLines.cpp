/*
 * Reads a library file whole, within a size limit, and cuts it into lines and key/value halves.
 * readLines builds on readRegularFile, and keyOf and valueOf split one line at its first "=".
 */
#include "definitions/LibraryLines.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace librarylines {

// The file is examined through the open descriptor, so it cannot be swapped in between.
bool readRegularFile(const std::string& path, std::string& content)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat status {};
    // A directory, a device, a FIFO, or a file already larger than maxFileSize is refused before
    // anything is read.
    bool sound = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxFileSize;
    if (sound) {
        // Read to the end rather than trusting the size: a file growing
        // meanwhile still stops at the limit.
        content.reserve(static_cast<std::size_t>(status.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            // A read interrupted by a signal is retried. Any other error ends the read as a
            // failure, and end of file (0) ends it as a success.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                sound = n == 0;
                break;
            }
            content.append(chunk, static_cast<std::size_t>(n));
            if (content.size() > static_cast<std::size_t>(maxFileSize)) {
                sound = false;
                break;
            }
        }
    }
    ::close(fd);
    // On failure the caller gets no partial content.
    if (!sound) content.clear();
    return sound;
}

bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::string content;
    if (!readRegularFile(path, content)) return false;
    std::string::size_type start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        auto length = end - start;
        // For example, "a\r\nb" gives the lines "a" and "b".
        if (length > 0 && content[end - 1] == '\r') --length;
        lines.push_back(content.substr(start, length));
        start = end + 1;
    }
    return true;
}

std::string keyOf(const std::string& line) { return line.substr(0, line.find('=')); }

std::string valueOf(const std::string& line)
{
    const auto equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

}  // namespace librarylines
