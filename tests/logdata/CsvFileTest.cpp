// The readout's file: every line ends CR LF, device bytes come back as they
// were sent, and a write that cannot be done leaves the old file alone.
#include "logdata/CsvFile.h"
#include "ReadOnlyFolder.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace logdata;
using testsupport::namesIn;

TEST(CsvFile, WritesLinesWithCrLfAndTheDevicesBytes)
{
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("log.csv"));
    QString error;
    // 0xB0 is the degree sign a device sends in its Latin-1 texts.
    ASSERT_TRUE(writeLinesFile(path, {QString::fromLatin1("## read;T [\xB0""C]"), "0000001;21.5"}, error)) << error.toStdString();
    EXPECT_EQ(dir.read("log.csv"), "## read;T [\xB0""C]\r\n0000001;21.5\r\n");
}

TEST(CsvFile, FailedWriteReportsWhyAndLeavesTheOldFile)
{
    testsupport::TempDir dir;
    logtest::ReadOnlyFolder folder(QString::fromStdString(dir.path()));
    const QString path = folder.file("log.csv");
    QString error;
    ASSERT_TRUE(writeLinesFile(path, {"old"}, error));
    folder.seal();
    const bool written = folder.asUnprivileged([&] { return writeLinesFile(path, {"new", "lines"}, error); });
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dir.read("readonly/log.csv"), "old\r\n");
    EXPECT_EQ(namesIn(dir.file("readonly")), std::set<std::string>{"log.csv"});

    EXPECT_FALSE(writeLinesFile(QString::fromStdString(dir.file("missing/log.csv")), {"x"}, error));
}

TEST(CsvFile, DiskFillingUpHalfWayReportsWhyAndLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("log.csv"));
    QString error;
    ASSERT_TRUE(writeLinesFile(path, {"old"}, error));
    const QStringList lines(200, QStringLiteral("0000001;21.5;22.5;23.5"));
    // No file may grow beyond a few bytes, as on a disk that fills up.
    bool written = false;
    {
        testsupport::FileSizeLimit fullDisk(64);
        ASSERT_TRUE(fullDisk.applied());
        written = writeLinesFile(path, lines, error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dir.read("log.csv"), "old\r\n");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"log.csv"}) << "nothing left beside it";
}
