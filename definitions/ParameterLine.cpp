#include "definitions/ParameterLine.h"

#include "definitions/Stringhelperclass.h"

std::optional<Parameter> parameterFromLine(const std::string& key, const std::vector<std::string>& fields,
                                           const std::map<std::string, std::vector<std::string>>& choiceLists)
{
    if (fields.size() < 10) return std::nullopt;
    const auto number = [&fields](std::size_t i) { return stringhelper::textToLong(fields[i]); };
    // Field 4 is an integer for every kind, so a float default "1.5" is 1.
    const std::int64_t defaultValue = number(4);
    const bool hasTextFlag = fields.size() > 10;
    const bool isText = hasTextFlag && number(10) != 0;
    const std::string defaultText = hasTextFlag ? fields[4] : std::string();
    std::vector<std::string> choices;
    if (const auto list = choiceLists.find(fields[5]); list != choiceLists.end()) choices = list->second;

    Parameter parameter(fields[0], number(1), number(2), number(3), defaultValue, choices, number(6), number(7) != 0,
                        number(8), number(9), isText, defaultText);
    parameter.setName(key);
    return parameter;
}
