// The texts a readout writes and the name it offers for its file; the probe's
// renderings of an answer.
#include "logdata/ProbeRendering.h"
#include "logdata/ReadoutText.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace logdata;

TEST(ReadoutText, SerialAndRecordNumbersHaveSevenDigitsAndLongerSerialsStayWhole)
{
    EXPECT_EQ(serialText(12345), "0012345");
    EXPECT_EQ(serialText(0), "0000000");
    EXPECT_EQ(serialText(9999999), "9999999");
    // Cutting the first digit off serial + 10000000 would turn this one into 2345678.
    EXPECT_EQ(serialText(12345678), "12345678");
    EXPECT_EQ(recordLine(1, "2024-05-01;12"), "0000001;2024-05-01;12");
    EXPECT_EQ(recordLine(kLastRecordNumber, ""), "9999999;");
}

TEST(ReadoutText, ClosingLinesAndEndMarker)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 10));
    EXPECT_EQ(readoutHeadLine("Totals", "0012345", when), "Readout of Totals for s/n 0012345 at 2024-05-01 13:45:10");
    EXPECT_EQ(recordCountLine(300), "There are 300 records in this list.");
    EXPECT_EQ(separatorLine(), QString(71, '='));
    EXPECT_EQ(headerLine("Date;Time"), "## read;Date;Time");
    EXPECT_EQ(endLine(endText("Totals", "0012345", when)), "End of readout: Totals - 0012345 - 2024-05-01 13:45:10");
    EXPECT_EQ(retriesLine(0), "Total number of retries: 0");
    EXPECT_EQ(abortLines(7), QStringList({"Total number of errors: 7 - errors forced termination of readout.",
                                          "Readout NOT successful!"}));
    EXPECT_TRUE(isEndOfLogbook("NO RECORD FOUND"));
    EXPECT_TRUE(isEndOfLogbook("NO RECORD FOUND   "));  // padded with blanks by the device
    EXPECT_FALSE(isEndOfLogbook("NO RECORD"));
    EXPECT_FALSE(isEndOfLogbook(""));
}

TEST(ReadoutText, ProposedFileNameIsSafeAndKeepsTheFolderOfTheLastFile)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 10));
    struct Case {
        const char* current;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"*.csv", "Totals", "Totals - 0012345 - 2024-05-01 13-45-10.csv"},
        {"", "Totals", "Totals - 0012345 - 2024-05-01 13-45-10.csv"},
        {"/data/site/old.csv", "Totals", "/data/site/Totals - 0012345 - 2024-05-01 13-45-10.csv"},
        {"*.csv", "Flow/Volume", "Flow-Volume - 0012345 - 2024-05-01 13-45-10.csv"},
        {"*.csv", "A\\B*?\"<>|\x01\x7F", "A-B-------- - 0012345 - 2024-05-01 13-45-10.csv"},
        {"*.csv", "..", ".. - 0012345 - 2024-05-01 13-45-10.csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(proposedFileName(c.current, endText(QString::fromLatin1(c.name), "0012345", when)),
                  QString::fromLatin1(c.expected))
            << c.current << " " << c.name;
    }
}

TEST(ProbeRendering, ShowsTheAnswerAsNumbersTextsAndBytes)
{
    // "AB" then 0x01 0x02: two registers as they come over the wire.
    const ProbeFields two = renderProbe(QByteArray("AB\x01\x02", 4));
    EXPECT_EQ(two.valueDecimal, "1094844674");
    EXPECT_EQ(two.valueHex, "0x41420102");
    EXPECT_EQ(two.text, "AB\x01\x02");
    EXPECT_EQ(two.swappedText, "BA\x02\x01");
    EXPECT_EQ(two.byteDump, "'A' 'B' \\01 \\02 ");

    // A short value still shows eight hexadecimal digits; a text ends at its first zero byte.
    const ProbeFields one = renderProbe(QByteArray("\x00\x2A", 2));
    EXPECT_EQ(one.valueDecimal, "42");
    EXPECT_EQ(one.valueHex, "0x0000002A");
    EXPECT_EQ(one.text, "");
    EXPECT_EQ(one.swappedText, "*");

    // Only the first eight bytes make the value, read as a signed 64-bit number.
    const ProbeFields wide = renderProbe(QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE\x11\x22", 10));
    EXPECT_EQ(wide.valueDecimal, "-2");
    EXPECT_EQ(wide.valueHex, "0xFFFFFFFFFFFFFFFE");

    // Sixteen bytes a line.
    const ProbeFields text = renderProbe(QByteArray("0123456789ABCDEFGH"));
    EXPECT_EQ(text.byteDump, "'0' '1' '2' '3' '4' '5' '6' '7' '8' '9' 'A' 'B' 'C' 'D' 'E' 'F' \n'G' 'H' ");

    const ProbeFields failed = failedProbe();
    EXPECT_EQ(failed.valueDecimal, "ERROR!");
    EXPECT_TRUE(failed.text.isEmpty() && failed.swappedText.isEmpty() && failed.valueHex.isEmpty() &&
                failed.byteDump.isEmpty());
}

TEST(ProbeRendering, ReadBufferIsTurnedIntoWireOrder)
{
    const unsigned char hostOrder[] = {0x02, 0x01, 'B', 'A'};
    EXPECT_EQ(wireOrder(hostOrder, 4), QByteArray("AB\x01\x02", 4));
}
