// The number <-> text conversions of the string helpers. Nothing here asks the
// locale: the decimal separator written is always ".".
#include "definitions/Stringhelperclass.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace stringhelper {
namespace {

std::string digitsOf(std::uint64_t magnitude)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    return std::string(buffer, end);
}

// Adds one unit of the last digit, away from zero, carrying leftwards.
// Characters are inserted as (count, char): GCC 12 at -O2 and above reports a
// false overlap (-Wrestrict) for inserting a C string into a short string.
void roundUpLastDigit(std::string& number)
{
    for (auto i = number.size(); i-- > 0;) {
        char& ch = number[i];
        if (ch == '.') continue;
        if (ch < '0' || ch > '9') {  // the sign: the carry ran past the first digit
            number.insert(i + 1, 1, '1');
            return;
        }
        if (ch != '9') {
            ++ch;
            return;
        }
        ch = '0';
    }
    number.insert(0, 1, '1');
}

// Splits "[sign]digits[sep digits]" into the integer without the separator and
// the count of digits after it. False when the rest is no 32-bit integer.
bool readDecimal(std::string text, std::int32_t& value, int& fractionDigits)
{
    fractionDigits = 0;
    auto separator = text.find('.');
    if (separator == std::string::npos) separator = text.find(',');
    if (separator != std::string::npos) {
        fractionDigits = static_cast<int>(text.size() - separator - 1);
        text.erase(separator, 1);
    }
    std::string::size_type i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > -static_cast<std::int64_t>(INT32_MIN)) return false;
    }
    if (!negative && magnitude > INT32_MAX) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

double quotient(const std::string& text)
{
    std::int32_t value = 0;
    int fractionDigits = 0;
    if (!readDecimal(text, value, fractionDigits)) return 0.0;
    // An exact power of ten in double, so ten or more fraction digits cannot
    // overflow the way a 32-bit power would.
    return static_cast<double>(value) / std::pow(10.0, fractionDigits);
}

}  // namespace

std::string formatScaled(std::int64_t n, int decimals, bool isUnsigned)
{
    const bool negative = !isUnsigned && n < 0;
    const auto bits = static_cast<std::uint64_t>(n);
    std::string digits = digitsOf(negative ? 0 - bits : bits);
    const auto d = static_cast<std::string::size_type>(decimals < 0 ? 0 : decimals);
    if (d >= digits.size()) digits.insert(0, d + 1 - digits.size(), '0');
    if (d > 0) digits.insert(digits.size() - d, 1, '.');
    return negative ? "-" + digits : digits;
}

std::string formatFloat(float x, int decimals)
{
    const double value = x;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    std::string s(buffer, end);
    if (!std::isfinite(value)) return s;
    if (s.find('e') != std::string::npos) {
        // Tiny or huge magnitudes: the digit-cutting below would cut into the
        // exponent, so show them in plain notation instead.
        const int shown = decimals < 0 ? 3 : decimals;
        const auto fixedEnd =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, shown).ptr;
        if (fixedEnd != buffer + sizeof buffer) return std::string(buffer, fixedEnd);
        return s;
    }
    const auto point = s.find('.');
    if (point == std::string::npos) return s;
    if (decimals == 0) return s.substr(0, point);
    const auto d = static_cast<std::string::size_type>(decimals < 0 ? 3 : decimals);
    if (s.size() - point - 1 <= d) return s;
    std::string kept = s.substr(0, point + 1 + d);
    if (s[point + 1 + d] >= '5') roundUpLastDigit(kept);
    return kept;
}

float parseDecimal(const std::string& text) { return static_cast<float>(quotient(text)); }

double parseShortDecimal(const std::string& text) { return quotient(text.substr(0, 8)); }

}  // namespace stringhelper
