/*
 * Checks a definition line's register range and size, then builds a Parameter from its fields.
 * parameterFromLine runs the same check, so a refused line never becomes a record.
 */
#include "definitions/ParameterLine.h"

#include "definitions/Stringhelperclass.h"

namespace {

// Register numbers are 16 bits on the wire.
constexpr std::int64_t kLastRegister = 65535;
// The fewest registers one transfer carries either way (a write of 123).
constexpr std::int64_t kLargestSize = 2 * 123;

}  // namespace

std::string parameterLineProblem(const std::vector<std::string>& fields)
{
    // A line of fewer than ten fields is no parameter, so there is nothing to report.
    if (fields.size() < 10) return {};
    const std::int64_t address = stringhelper::textToLong(fields[1]);
    const std::int64_t size = stringhelper::textToLong(fields[2]);
    if (address < 0 || address > kLastRegister)
        return "register " + fields[1] + " is outside 0.." + std::to_string(kLastRegister);
    if (size < 0 || size > kLargestSize)
        return "size " + fields[2] + " is outside 0.." + std::to_string(kLargestSize) + " bytes";
    // Bytes round up to 16-bit registers. Size 5 takes 3 registers, so address 65534 would need
    // registers 65534 to 65536 and is refused.
    const std::int64_t registers = (size + 1) / 2;
    if (address > 0 && address + registers - 1 > kLastRegister)
        return "its " + std::to_string(registers) + " registers from " + fields[1] + " run past register " +
               std::to_string(kLastRegister);
    return {};
}

std::optional<Parameter> parameterFromLine(const std::string& key, const std::vector<std::string>& fields,
                                           const std::map<std::string, std::vector<std::string>>& choiceLists)
{
    if (fields.size() < 10 || !parameterLineProblem(fields).empty()) return std::nullopt;
    const auto number = [&fields](std::size_t i) { return stringhelper::textToLong(fields[i]); };
    // Field 4 is an integer for every kind, so a float default "1.5" is 1.
    const std::int64_t defaultValue = number(4);
    // Only an eleventh field can make the kind text. Without it, the default text stays empty.
    const bool hasTextFlag = fields.size() > 10;
    const bool isText = hasTextFlag && number(10) != 0;
    const std::string defaultText = hasTextFlag ? fields[4] : std::string();
    std::vector<std::string> choices;
    // An unknown list name in field 5 leaves the choices empty.
    if (const auto list = choiceLists.find(fields[5]); list != choiceLists.end()) choices = list->second;

    // The remaining fields map in order: 0 is text, 1 address, 2 size, 3 menu, 6 access, 7 the
    // float flag, 8 position and 9 maximum length.
    Parameter parameter(fields[0], number(1), number(2), number(3), defaultValue, choices, number(6), number(7) != 0,
                        number(8), number(9), isText, defaultText);
    parameter.setName(key);
    return parameter;
}
