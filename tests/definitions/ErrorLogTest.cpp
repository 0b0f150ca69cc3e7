/*
 * Tests FileManager's error logs: writeErrorLogHeader starts a file with Model ID, Tool Version,
 * Date and a blank line, and appendErrorLogLine adds one "caption, Value, Error" line, every line
 * ending in CRLF. A header replaces what the file held, while an append adds to it and creates a
 * missing file. Both return false on failure with errno set to the reason, and the tests cover
 * links, FIFOs, a file size limit and a line left unfinished. march9() gives a known date; without
 * it the header takes the current time.
 */
#include "definitions/Filemanagerclass.h"

#include "FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <sys/resource.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

TEST(ErrorLog, HeaderAndLinesAreByteExact)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("ReadLog20240309-134507.txt");
    // The value is a signed byte: 0xFF cast to int8 prints as -1, and an empty error text leaves
    // "Error: " with its trailing space.
    EXPECT_TRUE(FileManager::writeErrorLogHeader(path, "S482-P_030700", "Version: 4.2", march9()));
    FileManager::appendErrorLogLine(path, "Total reset", 0, "");
    FileManager::appendErrorLogLine(path, "Decimals total", 3, "2, Illegal data address");
    FileManager::appendErrorLogLine(path, "Flow", static_cast<std::int8_t>(0xFF), "");
    EXPECT_EQ(dir.read("ReadLog20240309-134507.txt"),
              "Model ID: S482-P_030700\r\n"
              "Tool Version: Version: 4.2\r\n"
              "Date: 2024-03-09 13:45:07\r\n"
              "\r\n"
              "Total reset, Value: 0, Error: \r\n"
              "Decimals total, Value: 3, Error: 2, Illegal data address\r\n"
              "Flow, Value: -1, Error: \r\n");
}

TEST(ErrorLog, SecondHeaderEmptiesTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("WriteLog.txt");
    // The second header drops everything written under the first.
    FileManager::writeErrorLogHeader(path, "A_010000", "Version: 1", march9());
    FileManager::appendErrorLogLine(path, "First operation", 1, "x");
    FileManager::writeErrorLogHeader(path, "B_020000", "Version: 1", march9());
    FileManager::appendErrorLogLine(path, "Second operation", 2, "y");
    EXPECT_EQ(dir.read("WriteLog.txt"),
              "Model ID: B_020000\r\nTool Version: Version: 1\r\nDate: 2024-03-09 13:45:07\r\n\r\n"
              "Second operation, Value: 2, Error: y\r\n");
}

TEST(ErrorLog, AppendCreatesAMissingFile)
{
    testsupport::TempDir dir;
    // -128, the lowest signed byte, is printed as is.
    FileManager::appendErrorLogLine(dir.file("log.txt"), "Caption", -128, "e");
    EXPECT_EQ(dir.read("log.txt"), "Caption, Value: -128, Error: e\r\n");
}

TEST(ErrorLog, AnUnwritablePlaceIsReportedWithItsReason)
{
    testsupport::TempDir dir;
    const std::string notAFolder = dir.write("file", "kept");
    const struct {
        std::string path;
        int reason;
    } cases[] = {{dir.file("no/such/folder/log.txt"), ENOENT}, {notAFolder + "/log.txt", ENOTDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_FALSE(FileManager::writeErrorLogHeader(c.path, "A_010000", "Version: 1"));
        EXPECT_EQ(errno, c.reason);
        errno = 0;
        EXPECT_FALSE(FileManager::appendErrorLogLine(c.path, "Caption", 1, ""));
        EXPECT_EQ(errno, c.reason);
        // Neither call leaves anything at the path, and the file in the way keeps its content.
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
    EXPECT_EQ(dir.read("file"), "kept");
}

// Where the log's name leads elsewhere: a link keeps leading to the log, which
// is replaced behind it; a pipe someone reads from gets header and lines.
TEST(ErrorLog, ALinkIsFollowedAndAPipeIsWrittenThrough)
{
    testsupport::TempDir dir;
    const std::string expected = "Model ID: B_020000\r\nTool Version: Version: 1\r\nDate: 2024-03-09 13:45:07\r\n\r\n"
                                 "Caption, Value: 2, Error: y\r\n";

    dir.write("logs/kept.txt", "Model ID: A_010000\r\nOld line, Value: 1, Error: x\r\n");
    const std::string link = dir.file("WriteLog.txt");
    // A relative target, resolved from the link's folder.
    std::filesystem::create_symlink("logs/kept.txt", link);
    ASSERT_TRUE(FileManager::writeErrorLogHeader(link, "B_020000", "Version: 1", march9()));
    ASSERT_TRUE(FileManager::appendErrorLogLine(link, "Caption", 2, "y"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The header replaced the target's old content, and the link still points to it.
    EXPECT_EQ(dir.read("logs/kept.txt"), expected);
    // No other file was left beside the target.
    EXPECT_EQ(testsupport::namesIn(dir.file("logs")), std::set<std::string>{"kept.txt"});

    const std::string pipe = dir.file("ReadLog.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Held open for reading and writing, so the log's writer finds a reader and no end of file cuts the reading.
    const int reader = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(FileManager::writeErrorLogHeader(pipe, "B_020000", "Version: 1", march9()));
    ASSERT_TRUE(FileManager::appendErrorLogLine(pipe, "Caption", 2, "y"));
    // One read of up to 4096 bytes takes header and line together, since both are already in the
    // pipe.
    std::string received(4096, '\0');
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    // A failed read gives an empty string, so the comparison below fails instead of resizing by a
    // negative count.
    received.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(received, expected);
    // The FIFO was written through, not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// Nobody reads the pipe: the log fails at once instead of holding the transfer up.
TEST(ErrorLog, APipeWithoutReaderFailsAtOnce)
{
    testsupport::TempDir dir;
    const std::string pipe = dir.file("ReadLog.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The header runs on its own thread under a five second limit, so a writer that blocks fails
    // the test instead of hanging it.
    auto header = std::async(std::launch::async, [&] {
        errno = 0;
        const bool written = FileManager::writeErrorLogHeader(pipe, "A_010000", "Version: 1");
        return std::make_pair(written, errno);
    });
    if (header.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Lets the stuck writer go before the test ends.
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        header.wait();
        ::close(reader);
        FAIL() << "the header waited for a reader of the pipe";
    }
    // ENXIO is what a non-blocking open for writing gives on a FIFO with no reader; the append
    // fails the same way.
    EXPECT_EQ(header.get(), std::make_pair(false, ENXIO));
    errno = 0;
    EXPECT_FALSE(FileManager::appendErrorLogLine(pipe, "Caption", 1, ""));
    EXPECT_EQ(errno, ENXIO);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// A full disk, as a file size limit gives it: the old log stays whole until a
// new header is, and a line that does not fit leaves nothing of itself behind.
TEST(ErrorLog, AFullDiskLeavesNothingCut)
{
    testsupport::TempDir dir;
    const std::string old = "Model ID: A_010000\r\nTool Version: Version: 1\r\nDate: 2024-03-09 13:45:07\r\n\r\n";
    const std::string path = dir.write("WriteLog.txt", old);
    const std::string line = "Caption, Value: 1, Error: \r\n";
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit full = before;
    // The limit lets the old log grow by half a line, less than the longer header or a whole line
    // needs.
    full.rlim_cur = old.size() + line.size() / 2;
    // SIGXFSZ is ignored so that crossing the limit makes the write fail with EFBIG instead of
    // ending the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    errno = 0;
    const bool header = FileManager::writeErrorLogHeader(path, "B_020000, a longer model name", "Version: 1");
    const int headerReason = errno;
    errno = 0;
    const bool appended = FileManager::appendErrorLogLine(path, "Caption", 1, "");
    const int lineReason = errno;
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(header);
    EXPECT_EQ(headerReason, EFBIG);
    EXPECT_FALSE(appended);
    EXPECT_EQ(lineReason, EFBIG);
    // The old log is whole, and no other file was left in the folder.
    EXPECT_EQ(dir.read("WriteLog.txt"), old);
    EXPECT_EQ(testsupport::namesIn(dir.path()), std::set<std::string>{"WriteLog.txt"});
}

// A line a killed run left unfinished is ended before the next; the next header starts afresh.
TEST(ErrorLog, ALineCutShortIsEndedBeforeTheNext)
{
    testsupport::TempDir dir;
    const std::string path = dir.write("WriteLog.txt", "Model ID: A_010000\r\nTool Version: Version: 1\r\n"
                                                       "Date: 2024-03-09 13:45:07\r\n\r\nFirst, Val");
    // The file ends inside a line without CRLF; the append ends it before adding its own.
    ASSERT_TRUE(FileManager::appendErrorLogLine(path, "Second", 2, "y"));
    EXPECT_EQ(dir.read("WriteLog.txt"), "Model ID: A_010000\r\nTool Version: Version: 1\r\n"
                                        "Date: 2024-03-09 13:45:07\r\n\r\nFirst, Val\r\nSecond, Value: 2, Error: y\r\n");
}

TEST(ErrorLog, HeaderWithTheClockHasTheDateLineShape)
{
    testsupport::TempDir dir;
    FileManager::writeErrorLogHeader(dir.file("log.txt"), "A_010000", "Version: 1");
    const std::string text = dir.read("log.txt");
    const std::string prefix = "Model ID: A_010000\r\nTool Version: Version: 1\r\nDate: ";
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    const std::string date = text.substr(prefix.size());
    // 19 characters of date and time, then CRLF twice.
    ASSERT_EQ(date.size(), 19u + 4u) << date;
    EXPECT_EQ(date.substr(19), "\r\n\r\n");
    for (std::size_t i = 0; i < 19; ++i) {
        // Date and time in the form YYYY-MM-DD HH:MM:SS: dashes at 4 and 7, a space at 10, colons
        // at 13 and 16, digits everywhere else.
        const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '#';
        if (expected == '#') EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << date;
        else EXPECT_EQ(date[i], expected) << date;
    }
}
