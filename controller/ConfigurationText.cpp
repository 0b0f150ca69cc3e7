/*
 * Converts parameter values to and from the text of configuration files and reports.
 * parameterValueText and floatText write values. keyLine and field build a padded key line, which
 * gets CSV quoting only for the ';' separator. parseFloat and parseWhole read values back and
 * return nothing on any text they cannot fully take. jsonString quotes text for the JSON reports.
 */
#include "controller/ConfigurationText.h"

#include "controller/StoredText.h"
#include "definitions/Parameterclass.h"
#include "platform/CsvFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace configtext {

std::string parameterValueText(const Parameter& parameter)
{
    if (parameter.isText()) return parameter.getTextValue();
    if (parameter.isFloat()) return floatText(parameter.getFloatValue());
    return std::to_string(parameter.getValue());
}

std::string field(const std::string& value, char separator)
{
    // The configuration file ('=') and the text export (TAB) are no CSV: read back or shown as they stand.
    if (separator != ';') return value;
    return csv::field(value, csv::Style{.separator = separator});
}

std::string keyLine(const std::string& key, char separator, const std::string& value)
{
    std::string line = key;
    // Keys are padded to 20 characters so values line up, and longer keys are kept whole.
    if (line.size() < 20) line.append(20 - line.size(), ' ');
    line += separator;
    // The leading space goes inside the field, so CSV quoting encloses it with the value.
    return line + field(" " + value, separator);
}

std::string floatText(float value)
{
    // Fixed notation of the shortest round-trip digits; to_chars ignores the locale.
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // A failed conversion writes "0" instead of a partial text.
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

std::optional<float> parseFloat(const std::string& text)
{
    std::string normalised = text;
    // A decimal comma is accepted, so "1,5" reads as 1.5.
    std::replace(normalised.begin(), normalised.end(), ',', '.');
    const char* first = normalised.data();
    const char* last = first + normalised.size();
    // from_chars rejects a '+' sign, so it is skipped here. A lone "+" then leaves nothing and
    // fails.
    if (first != last && *first == '+') ++first;
    if (first == last) return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text must be consumed, so "1.5x" fails. Infinities, NaN and values beyond float
    // range such as "1e39" are refused.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value) ||
        std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<WholeNumber> parseWhole(const std::string& text)
{
    WholeNumber whole;
    whole.negative = !text.empty() && text.front() == '-';
    const char* first = text.data() + (whole.negative ? 1 : 0);
    const char* last = text.data() + text.size();
    // Only a '-' sign is taken, so "+5", " 5" and a lone "-" all fail.
    if (first == last || !std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const auto result = std::from_chars(first, last, whole.magnitude);
    // Out of range still returns a result, flagged tooLarge, with magnitude not holding the text's
    // value.
    whole.tooLarge = result.ec == std::errc::result_out_of_range;
    return whole;
}

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    // JSON is UTF-8: a text of a file or a device is taken as the reports take it.
    for (unsigned char c : storedtext::utf8Text(text)) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

}  // namespace configtext
