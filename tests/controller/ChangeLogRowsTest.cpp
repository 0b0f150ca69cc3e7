// A change log's lines read back into the fields they were written from, so
// the window's table shows every entry as the command line printed it.
#include "controller/ChangeLog.h"
#include "controller/SpreadsheetCells.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> fieldsOf(const changelog::Entry& e)
{
    return {e.dateTime, e.frontEnd, e.port, std::to_string(e.slave), e.name, e.caption, e.valueBefore, e.valueWritten,
            e.result};
}

TEST(ChangeLogRows, EveryEntryReadsBackAsItWasWritten)
{
    const std::vector<changelog::Entry> entries = {
        {"2026-12-13 12:00:00", "window", "COM9", 1, "PULSEWIDTH", "Pulse width", "15", "20", "written"},
        // Never read: the value before is empty, at the end of a line and in its middle.
        {"2026-12-13 12:00:01", "command line", "COM9", 7, "TAGNUMBER", "Tag number", "", "", "not written"},
        // Texts the user typed: the separator, quotes, a line end.
        {"2026-12-13 12:00:02", "window", "COM10", 1, "UNITTEXT", "Unit; text", "say \"hi\"", "two\r\nlines", "written"},
        // Texts a spreadsheet would run, and numbers it must keep as numbers.
        {"2026-12-13 12:00:03", "window", "tcp://10.0.0.7:4001", 1, "PRTHEADER1", "Header line 1", "@SUM(A1)",
         "=cmd|' /C calc'!A0", "written"},
        {"2026-12-13 12:00:04", "window", "/dev/ttyUSB0", 1, "OFFSET", "Offset", "-5", "'=quoted", "written"},
    };
    std::string text = changelog::headerLine();
    for (const changelog::Entry& entry : entries) text += changelog::lineText(entry);

    EXPECT_NE(text.find(";'@SUM(A1);'=cmd|' /C calc'!A0;"), std::string::npos) << text;
    EXPECT_NE(text.find(";-5;''=quoted;"), std::string::npos) << text;
    const auto rows = changelog::rowsOf(text);
    ASSERT_EQ(rows.size(), entries.size() + 1);
    EXPECT_EQ(rows[0].size(), 9u);
    EXPECT_EQ(rows[0][4], "Parameter");
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(rows[i + 1], fieldsOf(entries[i])) << i;

    // A file whose last line lost its end still gives that line.
    const auto cut = changelog::rowsOf(text.substr(0, text.size() - 2));
    ASSERT_EQ(cut.size(), rows.size());
    EXPECT_EQ(cut.back(), rows.back());
}

// The guard of a spreadsheet cell: what would start a formula gets an
// apostrophe, nothing else changes, and reading the cell gives the text back.
TEST(SpreadsheetCells, OnlyWhatWouldRunIsGuardedAndEveryTextComesBack)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=1+2", "'=1+2"}, {"+A1", "'+A1"},   {"-x", "'-x"},         {"@SUM(A1)", "'@SUM(A1)"}, {"-", "'-"},
        {"-5", "-5"},      {"+1.5", "+1.5"}, {"-2.5e3", "-2.5e3"}, {"abc", "abc"},             {"", ""},
        {"'abc", "'abc"},  {"'=x", "''=x"},  {"''-y", "'''-y"},    {"a=b", "a=b"},
    };
    for (const auto& [text, cell] : cases) {
        EXPECT_EQ(spreadsheet::cell(text), cell) << text;
        EXPECT_EQ(spreadsheet::text(spreadsheet::cell(text)), text) << text;
    }
}

}  // namespace
