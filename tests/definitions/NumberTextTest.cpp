/*
 * Checks the number helpers of stringhelper against fixed tables. formatScaled puts a decimal
 * point into an integer scaled by a power of ten, formatFloat rounds a float to a number of
 * decimals, and parseDecimal and parseShortDecimal read decimal text. Every expectation lives in
 * expectFormatting, which two tests run: once under the current locale, and once after the C and
 * C++ global locales are switched to one whose decimal point is a comma. Any dependence on the
 * locale then shows up as a mismatch.
 */
#include "definitions/Stringhelperclass.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <locale>

using namespace stringhelper;

namespace {

// Holds every case so both tests check exactly the same table. formatScaled counts the decimals
// from the right and pads with zeros, so 5 with 2 decimals is "0.05".
void expectFormatting()
{
    // With isUnsigned the 64 bits are read as unsigned: -1 becomes 18446744073709551615, or
    // 18446744073709551.615 with 3 decimals. Signed, -1 with 3 decimals is -0.001.
    struct Scaled {
        std::int64_t n;
        int decimals;
        bool isUnsigned;
        const char* text;
    } scaled[] = {
        {12345, 2, false, "123.45"},
        {5, 2, false, "0.05"},
        {7, 0, false, "7"},
        {-5, 2, false, "-0.05"},
        {0, 1, false, "0.0"},
        {100, 2, false, "1.00"},
        {-1, 0, true, "18446744073709551615"},
        {-1, 3, true, "18446744073709551.615"},
        {-1, 3, false, "-0.001"},
        {std::numeric_limits<std::int64_t>::min(), 0, false, "-9223372036854775808"},
    };
    for (const auto& c : scaled)
        EXPECT_EQ(formatScaled(c.n, c.decimals, c.isUnsigned), c.text) << c.n << " d=" << c.decimals;

    // These texts pin down the rounding. 1.25f with one decimal gives "1.3" and -1.25f gives
    // "-1.3", so halves go away from zero. With zero decimals 2.7f gives "2" and -0.5f gives "-0",
    // sign kept. A carry can add a digit, as 9.96f gives "10.0".
    struct Float {
        float x;
        int decimals;
        const char* text;
    } floats[] = {
        {0.5f, 2, "0.5"},
        {2.0f, 2, "2"},
        {0.1f, 2, "0.10"},
        {0.1f, -1, "0.100"},
        {0.1f, 20, "0.100000001490116"},
        {2.7f, 0, "2"},
        {-2.7f, 0, "-2"},
        {-0.5f, 0, "-0"},
        {1.5f, 3, "1.5"},
        {1.25f, 1, "1.3"},
        {-1.25f, 1, "-1.3"},
        {1.96f, 1, "2.0"},
        {9.96f, 1, "10.0"},
        {-9.96f, 1, "-10.0"},
        {0.96f, 1, "1.0"},
        {-0.04f, 1, "-0.0"},
        {123456.0f, 1, "123456"},
        {1e-6f, 2, "0.00"},
    };
    for (const auto& c : floats) EXPECT_EQ(formatFloat(c.x, c.decimals), c.text) << c.x << " d=" << c.decimals;

    // A comma reads as the decimal point just like a full stop. Anything else that is not one
    // plain number reads as 0: a second separator ("1.2.3"), a thousands separator ("1,234.5"), an
    // inner space, a lone sign, or digits past what "2147483647" allows.
    struct Parse {
        const char* text;
        float value;
    } parses[] = {
        {"12.5", 12.5f}, {"12,5", 12.5f}, {"-0.25", -0.25f}, {"7", 7.0f},     {"1.2.3", 0.0f},
        {"1,234.5", 0.0f}, {"", 0.0f},    {"1.", 1.0f},      {".5", 0.5f},    {"+3.0", 3.0f},
        {"abc", 0.0f},   {"1 .5", 0.0f},  {"-", 0.0f},       {"007.50", 7.5f}, {"99999999999", 0.0f},
        {"2147483647", 2147483647.0f},    {"0.0000000001", 1e-10f},
    };
    for (const auto& c : parses) EXPECT_FLOAT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';

    // parseShortDecimal keeps two decimals and cuts the rest instead of rounding: 12345.6789
    // becomes 12345.67, not 12345.68.
    EXPECT_DOUBLE_EQ(parseShortDecimal("12345.6789"), 12345.67);
    EXPECT_DOUBLE_EQ(parseShortDecimal("-1234.5678"), -1234.56);
    EXPECT_DOUBLE_EQ(parseShortDecimal("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(parseShortDecimal(""), 0.0);
}

}  // namespace

TEST(NumberText, FormatsAndParsesWithAPoint)
{
    expectFormatting();
}

// The program forces "." itself; the helpers must not depend on it.
TEST(NumberText, CommaLocaleChangesNothing)
{
    // setlocale with nullptr only asks for the current name. It is copied into saved because a
    // later setlocale call may overwrite the returned text.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // A default-constructed std::locale copies the current global C++ locale, which is put back at
    // the end.
    const std::locale savedGlobal;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    std::locale::global(std::locale("de_DE.UTF-8"));
    // Confirms the C locale really uses a comma, so the repeated checks do exercise the comma
    // case.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    expectFormatting();

    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
}
