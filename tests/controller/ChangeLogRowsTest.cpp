// A change log's lines read back into the fields they were written from, so
// the window's table shows every entry as the command line printed it.
#include "controller/ChangeLog.h"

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
    };
    std::string text = changelog::headerLine();
    for (const changelog::Entry& entry : entries) text += changelog::lineText(entry);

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

}  // namespace
