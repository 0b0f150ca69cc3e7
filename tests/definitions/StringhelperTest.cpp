/*
 * Tests the text helpers in stringhelper: splitting on a set of separator characters, replacing a
 * character, substring search, upper-casing, right trimming, integer conversion both ways, and the
 * two date patterns. The date test starts from the fixed time march9 and then edits fields of the
 * std::tm by hand.
 */
#include "definitions/Stringhelperclass.h"

#include "FixedClock.h"

#include <gtest/gtest.h>

using namespace stringhelper;
using Pieces = std::vector<std::string>;

TEST(StringHelperSplit, DropsEmptyPiecesAndKeepsSpaces)
{
    // Each character of separators splits on its own. Empty pieces vanish but spaces inside pieces
    // stay, and an empty separator set keeps the text whole.
    struct Case {
        const char* text;
        const char* separators;
        Pieces pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"a", ",", {"a"}},
        {" 3, 4", ",", {" 3", " 4"}},
        {"a;b,c", ",;", {"a", "b", "c"}},
        {",a", ",", {"a"}},
        {"a,b", "", {"a,b"}},
        {"EL-TA", "-", {"EL", "TA"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split(c.text, c.separators), c.pieces) << '"' << c.text << '"';
}

TEST(StringHelperText, ReplaceContainsUpperTrim)
{
    EXPECT_EQ(replaceAll("1,2,3", ',', "-"), "1-2-3");
    EXPECT_EQ(replaceAll("03:07:00", ':', ""), "030700");
    // A replacement holding the character itself must not loop.
    EXPECT_EQ(replaceAll("a,b", ',', ",,"), "a,,b");

    EXPECT_TRUE(contains("Configuration file", "file"));
    EXPECT_FALSE(contains("Configuration file", "File"));
    EXPECT_TRUE(contains("abc", ""));

    // Only ASCII letters change: the byte 0xE4 stays as it is while z becomes Z.
    EXPECT_EQ(toUpper("Modbus_1 \xE4z"), "MODBUS_1 \xE4Z");

    EXPECT_EQ(trimRight("AB \r\n"), "AB");
    EXPECT_EQ(trimRight(" \t"), "");
    EXPECT_EQ(trimRight("  A B\t"), "  A B");
    // Only whitespace is trimmed, so a trailing NUL is kept and the result is still two bytes
    // long.
    EXPECT_EQ(trimRight(std::string("A\0", 2)), std::string("A\0", 2));
}

TEST(StringHelperIntegers, IntToTextAndTextToLong)
{
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(-42), "-42");
    EXPECT_EQ(intToText(INT32_MIN), "-2147483648");

    // textToLong skips leading blanks, reads an optional sign and the digits up to the first other
    // character, and gives 0 when there are none. Values out of range are clamped to the int32
    // limits, as 99999999999 becomes 2147483647.
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"123", 123},          {"  \t-45xyz", -45},        {"+7", 7},
        {"", 0},               {"abc", 0},                 {"-", 0},
        {"12 34", 12},         {"0030700", 30700},         {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(textToLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(StringHelperDates, FixedClockGivesBothPatterns)
{
    std::tm time = march9();
    EXPECT_EQ(dateTimeText(time), "2024-03-09 13:45:07");
    EXPECT_EQ(fileStampText(time), "20240309-134507");

    // Zero hours, minutes and seconds print with two digits each. tm_mon 11 prints as month 12
    // because tm_mon counts from 0.
    time.tm_hour = 0;
    time.tm_min = 0;
    time.tm_sec = 0;
    time.tm_mon = 11;
    time.tm_mday = 31;
    EXPECT_EQ(dateTimeText(time), "2024-12-31 00:00:00");
}
