#include "definitions/LibraryLines.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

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
