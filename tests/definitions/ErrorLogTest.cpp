#include "definitions/Filemanagerclass.h"

#include "FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ErrorLog, HeaderAndLinesAreByteExact)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("ReadLog20240309-134507.txt");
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
    FileManager::appendErrorLogLine(dir.file("log.txt"), "Caption", -128, "e");
    EXPECT_EQ(dir.read("log.txt"), "Caption, Value: -128, Error: e\r\n");
}

TEST(ErrorLog, UnwritablePlaceIsSilent)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("no/such/folder/log.txt");
    EXPECT_TRUE(FileManager::writeErrorLogHeader(path, "A_010000", "Version: 1"));
    FileManager::appendErrorLogLine(path, "Caption", 1, "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ErrorLog, HeaderWithTheClockHasTheDateLineShape)
{
    testsupport::TempDir dir;
    FileManager::writeErrorLogHeader(dir.file("log.txt"), "A_010000", "Version: 1");
    const std::string text = dir.read("log.txt");
    const std::string prefix = "Model ID: A_010000\r\nTool Version: Version: 1\r\nDate: ";
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    const std::string date = text.substr(prefix.size());
    ASSERT_EQ(date.size(), 19u + 4u) << date;
    EXPECT_EQ(date.substr(19), "\r\n\r\n");
    for (std::size_t i = 0; i < 19; ++i) {
        const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '#';
        if (expected == '#') EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << date;
        else EXPECT_EQ(date[i], expected) << date;
    }
}
