/*
 * Turns a parameter into the text the pages show. valueText tries, in order, text, choices, a
 * value note, a float, and finally the whole-number text. floatText makes sure the digits shown
 * read back as the stored float. The padding mirrors the edits, and tagNumberText reads TAGNUMBER
 * through the controller.
 */
#include "controller/ShownValues.h"

#include "controller/Datacontrollerclass.h"
#include "definitions/ChoiceMarkers.h"
#include "definitions/Parameterclass.h"
#include "definitions/Stringhelperclass.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace shownvalues {

std::string floatText(float value, int decimals)
{
    const std::string rounded = stringhelper::formatFloat(value, decimals);
    float shown = 0.0f;
    const auto read = std::from_chars(rounded.data(), rounded.data() + rounded.size(), shown);
    // Example: 1.25f with 1 decimal rounds to a text that no longer reads back as 1.25f, so the
    // full digits follow. 0.5f with 1 decimal gives "0.5", which reads back equal and is kept. NaN
    // and infinity keep the rounded text.
    if (!std::isfinite(value) || (read.ec == std::errc() && shown == value)) return rounded;
    char buffer[128];
    // Without a precision, to_chars in fixed format gives the fewest digits that read back as
    // `value`. The 128-byte buffer holds even the largest float written out in full.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : rounded;
}

namespace {

std::string padLeft(std::string text, std::size_t width)
{
    // Only pads. A text already at or beyond `width` is returned unchanged.
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

std::string wholeNumberText(const Parameter& parameter)
{
    const std::string text = std::to_string(parameter.value);
    // A name starting with "PWD" pads to its maxLength, and PWDSETTINGS pads to at least 4.
    // Example: value 42 with maxLength 6 gives "000042".
    if (parameter.name.rfind("PWD", 0) == 0)
        return padLeft(text, static_cast<std::size_t>(std::max(parameter.name == "PWDSETTINGS" ? 4 : 0, parameter.maxLength)));
    if (parameter.name == "TAGNUMBER") return padLeft(text, 7);
    return text;
}

std::string valueText(const Parameter& parameter)
{
    if (parameter.isText()) return parameter.textValue;
    if (parameter.hasChoices()) {
        const std::int64_t index = parameter.value;
        // A value outside the list selects no button: the number is all there is to show.
        if (index >= 0 && index < static_cast<std::int64_t>(parameter.choices.size()))
            return choicemarkers::shownChoice(parameter.choices[static_cast<std::size_t>(index)]).text;
        return std::to_string(index);
    }
    // A non-empty value note wins over any formatting of the number.
    if (parameter.hasValueNote && !parameter.valueNote.empty()) return parameter.valueNote;
    if (parameter.isFloat()) return floatText(parameter.floatValue, parameter.decimals);
    return wholeNumberText(parameter);
}

std::string unitText(const Parameter& parameter) { return parameter.hasUnitNote ? parameter.unitNote : std::string(); }

bool unitNoteTellsTheValue(const Parameter& parameter)
{
    // The notes that decode these two values begin with the value itself.
    return parameter.hasUnitNote && (parameter.name == "ERRORS" || parameter.name == "BATCHMODE");
}

std::string tagNumberText(const DataController& controller)
{
    constexpr int kTagDigits = 7;
    const Parameter* tag = controller.FindParameter("TAGNUMBER");
    if (tag == nullptr) return "-";
    // A default in its place would read as the device's tag.
    if (controller.IsNotRead(*tag)) return std::string(kTagDigits, '-');
    std::string text = std::to_string(tag->getValue());
    int length = tag->getMaxLength();
    // A maxLength outside 1 to 7 falls back to the full 7 digits.
    if (length < 1 || length > kTagDigits) length = kTagDigits;
    // A value with more digits than the length cannot be shown padded, so it shows as "-".
    if (text.size() > static_cast<std::size_t>(length)) return "-";
    // Example: value 123 with length 5 gives "00123".
    return std::string(static_cast<std::size_t>(length) - text.size(), '0') + text;
}

}  // namespace shownvalues
