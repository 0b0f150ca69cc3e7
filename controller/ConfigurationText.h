// How single values and lines of a configuration file are spelled: the padded
// key lines, floats that read back as the same float, the ".csv" field quoting,
// and the lenient reading of numbers written by older versions of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Parameter;

namespace configtext {

// A parameter's value as the configuration files write it: its text, its float
// in round-trip digits, or its integer.
std::string parameterValueText(const Parameter& parameter);

// The key padded to 20 characters, the separator, one space and the value. A
// ".csv" value that holds the separator or a quote is quoted (with the space
// inside the quotes) so a spreadsheet keeps it as one field.
std::string keyLine(const std::string& key, char separator, const std::string& value);

// The shortest fixed-notation text that reads back as exactly this float, with
// "." as decimal separator whatever the locale: 1234.5678f -> "1234.5677".
std::string floatText(float value);

// A float as any version of the program wrote it: fixed or exponent notation,
// "." or ","; text that is none of these reads as 0 like the decimal parser.
float parseFloat(const std::string& text);

// An optional "-" and decimal digits within the signed 64-bit range, or plain
// digits within the unsigned range (kept as their two's-complement bits).
std::optional<std::int64_t> parseInteger64(const std::string& text);

}  // namespace configtext
