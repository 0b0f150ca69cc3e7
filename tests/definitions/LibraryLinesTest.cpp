#include "definitions/LibraryLines.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using Lines = std::vector<std::string>;

TEST(LibraryLines, OnlyTheCrBeforeAnLfIsDropped)
{
    struct Case {
        std::string content;
        Lines lines;
    } cases[] = {
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"a\rb\r\n", {"a\rb"}},
        {"a\r", {"a\r"}},
        {"a\r\r\n", {"a\r"}},
        {"  key = value \t\n", {"  key = value \t"}},
        {"", {}},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.write("file.cfg", c.content);
        Lines lines{"stale"};
        ASSERT_TRUE(librarylines::readLines(path, lines));
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.content);
    }
    Lines lines{"stale"};
    EXPECT_FALSE(librarylines::readLines(dir.file("missing.cfg"), lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(librarylines::readLines(dir.path(), lines));
}

namespace {

// Makes a file of `size` bytes without writing them (a sparse file).
void makeFileOfSize(const std::string& path, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

}  // namespace

// Anything but a regular file of sane size is a file that does not open: a FIFO
// would block the reader for ever, a device or a huge file would exhaust memory.
TEST(LibraryLines, OnlyRegularFilesOfLibrarySizeAreRead)
{
    testsupport::TempDir dir;
    const std::string fifo = dir.file("fifo.cfg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = dir.file("device.cfg");
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    const std::string huge = dir.file("huge.cfg");
    makeFileOfSize(huge, librarylines::maxFileSize + 1);
    const std::string largest = dir.file("largest.cfg");
    makeFileOfSize(largest, librarylines::maxFileSize);
    const std::string linked = dir.file("linked.cfg");
    ASSERT_EQ(::symlink(dir.write("real.cfg", "a\nb").c_str(), linked.c_str()), 0);

    // Should the FIFO block after all, a writer opened and closed after a bound releases
    // the reader, so the test fails instead of hanging.
    auto fifoRead = std::async(std::launch::async, [&] {
        Lines lines{"stale"};
        const bool opened = librarylines::readLines(fifo, lines);
        return opened || !lines.empty();
    });
    if (fifoRead.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        ADD_FAILURE() << "reading a FIFO blocked";
    }
    EXPECT_FALSE(fifoRead.get());

    for (const auto& path : {device, huge}) {
        Lines lines{"stale"};
        EXPECT_FALSE(librarylines::readLines(path, lines)) << path;
        EXPECT_TRUE(lines.empty()) << path;
    }
    Lines lines;
    EXPECT_TRUE(librarylines::readLines(largest, lines));
    EXPECT_EQ(lines.size(), 1u);  // one line of zero bytes, no LF
    EXPECT_TRUE(librarylines::readLines(linked, lines));
    EXPECT_EQ(lines, (Lines{"a", "b"}));
}
