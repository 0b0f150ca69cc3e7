// Texts of the library and the device reach a report or a readable export as
// UTF-8, whichever 8-bit form they came in.
#include "controller/StoredText.h"

#include <gtest/gtest.h>

TEST(ReportText, LibraryTextsBecomeUtf8)
{
    const struct {
        const char* label;
        std::string text;
        std::string utf8;
    } cases[] = {
        {"plain ASCII", "Flow rate", "Flow rate"},
        {"already UTF-8", "m\xC2\xB3/h", "m\xC2\xB3/h"},
        {"Latin-1 superscript", "m\xB3/h", "m\xC2\xB3/h"},
        {"Latin-1 degree sign", "\xB0" "C", "\xC2\xB0" "C"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(storedtext::utf8Text(c.text), c.utf8) << c.label;
}
