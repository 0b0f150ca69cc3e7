#include "controller/ConfigurationText.h"

#include "definitions/Parameterclass.h"
#include "definitions/Stringhelperclass.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace configtext {

std::string parameterValueText(const Parameter& parameter)
{
    if (parameter.isText()) return parameter.getTextValue();
    if (parameter.isFloat()) return floatText(parameter.getFloatValue());
    return std::to_string(parameter.getValue());
}

std::string keyLine(const std::string& key, char separator, const std::string& value)
{
    std::string line = key;
    if (line.size() < 20) line.append(20 - line.size(), ' ');
    line += separator;
    const std::string field = " " + value;
    if (separator == ';' && field.find_first_of(";\"") != std::string::npos) {
        line += '"';
        for (char c : field) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    } else {
        line += field;
    }
    return line;
}

std::string floatText(float value)
{
    // Fixed notation of the shortest round-trip digits; to_chars ignores the locale.
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

float parseFloat(const std::string& text)
{
    std::string normalised = text;
    for (char& c : normalised)
        if (c == ',') c = '.';
    const char* first = normalised.data();
    const char* last = first + normalised.size();
    if (first != last && *first == '+') ++first;
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == last && first != last) return value;
    // Out of float range or odd spellings: the decimal parser's answer, as before.
    return stringhelper::parseDecimal(text);
}

std::optional<std::int64_t> parseInteger64(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '-') {
        std::int64_t value = 0;
        const auto result = std::from_chars(first, last, value);
        if (result.ec != std::errc() || result.ptr != last || text.size() < 2) return std::nullopt;
        return value;
    }
    if (*first < '0' || *first > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

}  // namespace configtext
