// How single values and lines of a configuration file are spelled: the padded
// key lines, floats that read back as the same float, which of its files quote a field (".csv"),
// and the reading of numbers as every version of the program wrote them (and
// nothing else: a value that does not read is no number).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Parameter;

namespace configtext {

// A parameter's value as the configuration files write it: its text, its float
// in round-trip digits, or its integer.
std::string parameterValueText(const Parameter& parameter);

// One field of a ".csv" line (separator ';'): quoted when it holds the
// separator, a quote or a line end. Other separators leave it as it stands.
std::string field(const std::string& value, char separator);

// The key padded to 20 characters, the separator, one space and the value. A
// ".csv" value that holds the separator, a quote or a line end is quoted (with the space
// inside the quotes) so a spreadsheet keeps it as one field.
std::string keyLine(const std::string& key, char separator, const std::string& value);

// The shortest fixed-notation text that reads back as exactly this float, with
// "." as decimal separator whatever the locale: 1234.5678f -> "1234.5677".
std::string floatText(float value);

// A float as any version of the program wrote it: fixed or exponent notation,
// "." or ",", an optional "+". Nothing for any other text, and for a number no
// float holds (NaN, infinity, beyond the float range).
std::optional<float> parseFloat(const std::string& text);

// A whole number as the program writes it: an optional "-" and decimal digits,
// nothing else (no "+", point, exponent or hexadecimal). Sign and magnitude
// apart, so that every register size compares without overflow.
struct WholeNumber {
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool tooLarge = false;  // more than 64 bits: a number, but none a register holds
};
std::optional<WholeNumber> parseWhole(const std::string& text);

// A text as a JSON string in UTF-8, quotes included; control characters
// escaped. An 8-bit text that is no UTF-8 is read as Latin-1, as the reports read it.
std::string jsonString(const std::string& text);

}  // namespace configtext
