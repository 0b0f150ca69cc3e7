/*
 * Small text and time helpers that share no state and read no locale: integer parsing goes digit
 * by digit and upper-casing touches ASCII letters only. The time texts format any broken-down
 * std::tm, such as the one localNow returns, with fixed-width zero-padded fields.
 */
#include "definitions/Stringhelperclass.h"

#include <climits>
#include <cstdio>

namespace stringhelper {

std::vector<std::string> split(const std::string& text, const std::string& separators)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // Each pass skips a run of separators, then takes the run up to the next separator; ",a,,b,"
    // split on "," gives {"a", "b"}.
    while (start < text.size()) {
        start = text.find_first_not_of(separators, start);
        // Only separators remain after the last piece, so trailing separators add no empty piece.
        if (start == std::string::npos) break;
        auto end = text.find_first_of(separators, start);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

std::string replaceAll(const std::string& text, char c, const std::string& replacement)
{
    std::string result;
    result.reserve(text.size());
    for (char ch : text) {
        if (ch == c) result += replacement;
        else result += ch;
    }
    return result;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string toUpper(const std::string& text)
{
    std::string result = text;
    for (char& ch : result)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return result;
}

std::string trimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t\r\n");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string intToText(std::int32_t n) { return std::to_string(n); }

std::int32_t textToLong(const std::string& text)
{
    std::string::size_type i = 0;
    // The C library's white-space set, but without asking the locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t magnitude = 0;
    // A negative number may reach 2147483648, one more than INT32_MAX, so "-2147483648" parses
    // exactly.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamping on every digit keeps the 64-bit accumulator from overflowing on arbitrarily
        // long digit runs; "99999999999" gives 2147483647.
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string dateTimeText(const std::tm& time)
{
    char buffer[64];
    // std::tm counts years from 1900 and months from 0, hence the offsets.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return buffer;
}

std::string fileStampText(const std::tm& time)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return buffer;
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&now, &local);
    return local;
}

}  // namespace stringhelper
