// Saving keeps what a name means: a link still leads to its target, which gets
// the bytes; a pipe or a device is written to, never replaced by a file; a save
// that fails leaves the old file and nothing beside it, and says why.
#include "platform/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/PipeReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

using testsupport::namesIn;

namespace {

bool isLink(const std::string& path)
{
    std::error_code ignored;
    return fs::is_symlink(fs::symlink_status(path, ignored));
}

}  // namespace

TEST(AtomicFile, ALinkIsFollowedAndKeptAsALink)
{
    testsupport::TempDir dir;
    dir.write("real/site.kvc", "old\r\n");
    struct Case {
        const char* what;
        std::string link;
        std::string points;  // the link's text
        std::string target;  // what gets the bytes
    };
    const std::vector<Case> cases = {
        {"relative link", dir.file("site.kvc"), "real/site.kvc", "real/site.kvc"},
        {"absolute link", dir.file("absolute.kvc"), dir.file("real/site.kvc"), "real/site.kvc"},
        {"link to a link", dir.file("chain.kvc"), "site.kvc", "real/site.kvc"},
        {"link to a file not there yet", dir.file("dangling.kvc"), "real/new.kvc", "real/new.kvc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::symlink(c.points.c_str(), c.link.c_str()), 0);
        const std::string content = std::string("saved through ") + c.what + "\r\n";
        ASSERT_TRUE(platform::writeFileAtomically(c.link, content)) << std::strerror(errno);
        EXPECT_TRUE(isLink(c.link));
        EXPECT_EQ(dir.read(c.target), content);
    }
    EXPECT_EQ(namesIn(dir.file("real")), (std::set<std::string>{"site.kvc", "new.kvc"}));
}

TEST(AtomicFile, PipesAndDevicesAreWrittenToNotReplaced)
{
    testsupport::TempDir dir;
    const std::string pipe = dir.file("reader.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // Nobody reading: refused at once rather than waiting for ever.
    EXPECT_FALSE(platform::writeFileAtomically(pipe, "lost\r\n"));
    EXPECT_EQ(errno, ENXIO);

    testsupport::PipeReader reader(pipe);
    ASSERT_TRUE(reader.opened());
    ASSERT_TRUE(platform::writeFileAtomically(pipe, "for the reader\r\n")) << std::strerror(errno);
    EXPECT_EQ(reader.read(), "for the reader\r\n");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"reader.csv"}));

    // Reached through a link of the test's own, so a save that replaced the name would replace only the link.
    const std::string null = dir.file("null.csv");
    ASSERT_EQ(::symlink("/dev/null", null.c_str()), 0);
    ASSERT_TRUE(platform::writeFileAtomically(null, "nothing\r\n")) << std::strerror(errno);
    EXPECT_TRUE(isLink(null));
    EXPECT_TRUE(fs::is_character_file(null));
}

TEST(AtomicFile, AFailedSaveSaysWhyAndLeavesTheOldFileAndNothingBeside)
{
    testsupport::TempDir dir;
    const std::string kept = dir.write("folder/site.kvc", "old\r\n");
    ASSERT_EQ(::symlink("folder/site.kvc", dir.file("link.kvc").c_str()), 0);
    ASSERT_EQ(::symlink("loop.kvc", dir.file("loop.kvc").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/full", dir.file("full.kvc").c_str()), 0);
    struct Case {
        const char* what;
        std::string path;
        int reason;
    };
    const std::vector<Case> cases = {
        {"missing folder", dir.file("missing/site.kvc"), ENOENT},
        {"a folder", dir.file("folder"), EISDIR},
        {"link loop", dir.file("loop.kvc"), ELOOP},
        {"a full device", dir.file("full.kvc"), ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errno = 0;
        EXPECT_FALSE(platform::writeFileAtomically(c.path, "new\r\n"));
        EXPECT_EQ(errno, c.reason) << std::strerror(errno);
        EXPECT_EQ(platform::saveFailureText(c.path, c.reason), c.path + ": " + std::strerror(c.reason));
    }

    // A disk that fills up half-way, saving through a link.
    {
        testsupport::FileSizeLimit fullDisk(16);
        ASSERT_TRUE(fullDisk.applied());
        errno = 0;
        EXPECT_FALSE(platform::writeFileAtomically(dir.file("link.kvc"), std::string(4096, 'x')));
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(dir.read("folder/site.kvc"), "old\r\n");
    EXPECT_TRUE(isLink(dir.file("link.kvc")));
    EXPECT_EQ(namesIn(dir.file("folder")), (std::set<std::string>{"site.kvc"}));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"folder", "link.kvc", "loop.kvc", "full.kvc"}));
    EXPECT_TRUE(isLink(dir.file("full.kvc")));
    (void)kept;
}

// Long work checks its target first, so a readout is not lost at its end.
TEST(AtomicFile, ATargetIsCheckedBeforeTheWork)
{
    testsupport::TempDir dir;
    dir.write("folder/old.csv", "old\r\n");
    ASSERT_EQ(::symlink("folder/new.csv", dir.file("dangling.csv").c_str()), 0);
    ASSERT_EQ(::symlink("missing/new.csv", dir.file("nowhere.csv").c_str()), 0);
    struct Case {
        std::string path;
        int reason;  // 0: writable
    };
    const std::vector<Case> cases = {
        {dir.file("new.csv"), 0},
        {dir.file("folder/old.csv"), 0},
        {dir.file("dangling.csv"), 0},
        {"/dev/null", 0},
        {dir.file("missing/new.csv"), ENOENT},
        {dir.file("nowhere.csv"), ENOENT},
        {dir.file("folder"), EISDIR},
        {dir.file("folder/old.csv/x.csv"), ENOTDIR},
    };
    for (const Case& c : cases) {
        const std::string expected = c.reason == 0 ? std::string() : platform::saveFailureText(c.path, c.reason);
        EXPECT_EQ(platform::saveTargetProblem(c.path), expected) << c.path;
    }
}
