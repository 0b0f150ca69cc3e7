// Appending whole lines: a new log starts with its header, a line an earlier
// run left unfinished is ended before the next, and a target that is no
// regular file is refused and left alone.
#include "platform/LineAppender.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(LineAppender, EveryLineStaysWhole)
{
    testsupport::TempDir dir;
    const std::string log = dir.file("log.csv");
    ASSERT_TRUE(platform::appendLineWhole(log, "a;1\r\n", "name;value\r\n"));
    ASSERT_TRUE(platform::appendLineWhole(log, "b;2\r\n", "name;value\r\n"));
    EXPECT_EQ(dir.read("log.csv"), "name;value\r\na;1\r\nb;2\r\n");

    // Killed in the middle of a line: the fragment stays, ended, and the next line stands apart.
    const std::string cut = dir.write("cut.csv", "name;value\r\na;1\r\nb;");
    ASSERT_TRUE(platform::appendLineWhole(cut, "c;3\r\n", "name;value\r\n"));
    EXPECT_EQ(dir.read("cut.csv"), "name;value\r\na;1\r\nb;\r\nc;3\r\n");

    // An empty file (created, then killed before the header) still gets its header.
    const std::string empty = dir.write("empty.csv", "");
    ASSERT_TRUE(platform::appendLineWhole(empty, "d;4\r\n", "name;value\r\n"));
    EXPECT_EQ(dir.read("empty.csv"), "name;value\r\nd;4\r\n");
}

TEST(LineAppender, ATargetThatIsNoRegularFileIsRefused)
{
    testsupport::TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(platform::appendLineWhole(pipe, "x\r\n"));
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(platform::appendLineWhole(dir.file("folder"), "x\r\n"));
    EXPECT_FALSE(platform::appendLineWhole(dir.file("missing/log.csv"), "x\r\n"));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}
