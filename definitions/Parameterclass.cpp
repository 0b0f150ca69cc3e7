/*
 * Builds the Parameter record and tracks its value. The constructor fills the fields of one kind
 * (integer, float or text) from the definition line's default, and the setters keep the value they
 * replace. Snapshots, the origin and the baseline record where a value came from and whether it
 * changed since a read or load. valueStorage and transferSize give register transfers a byte view
 * of the numeric value, limited to its real size.
 */
#include "definitions/Parameterclass.h"

#include <algorithm>
#include <bit>

Parameter::Parameter(const std::string& text, std::int32_t address, std::int32_t size, std::int32_t menu,
                     std::int64_t defaultValue, const std::vector<std::string>& choices, std::int32_t access,
                     bool isFloat, std::int32_t position, std::int32_t maxLength, bool isText,
                     const std::string& defaultText)
    : text(text),
      address(address),
      size(size),
      menu(menu),
      access(access),
      position(position),
      maxLength(maxLength),
      decimals(-1),
      floatKind(isFloat),
      textKind(isText)
{
    // Only the fields of the parameter's own kind are set. The others keep their zero or empty
    // defaults.
    if (floatKind) {
        floatValue = defaultFloatValue = static_cast<float>(defaultValue);
    } else if (textKind) {
        previousTextValue = textValue = defaultTextValue = defaultText;
    } else {
        // The integer default and the previous value are held in 32 bits, while value keeps the
        // full 64-bit default.
        previousValue = this->defaultValue = static_cast<std::int32_t>(defaultValue);
        value = defaultValue;
    }
    if (!choices.empty()) {
        this->choices = choices;
        choicesSet = true;
    }
}

void Parameter::setValue(std::int64_t newValue)
{
    previousValue = static_cast<std::int32_t>(value);
    value = newValue;
}

void Parameter::setFloatValue(float newValue)
{
    previousFloatValue = floatValue;
    floatValue = newValue;
}

void Parameter::setTextValue(const std::string& newValue)
{
    previousTextValue = textValue;
    textValue = newValue;
}

void Parameter::setValueNote(const std::string& note)
{
    valueNote = note;
    hasValueNote = true;
}

void Parameter::setUnitNote(const std::string& note)
{
    unitNote = note;
    hasUnitNote = true;
}

void Parameter::setNotes(const std::string& value, const std::string& unit)
{
    // The set flags stay as they were, so noteText shows these texts only if they were marked set
    // earlier.
    valueNote = value;
    unitNote = unit;
}

std::string Parameter::noteText() const
{
    std::string note;
    if (hasValueNote && !valueNote.empty()) note = valueNote;
    if (hasUnitNote && !unitNote.empty()) {
        if (!note.empty()) note += ' ';
        note += unitNote;
    }
    return note;
}

void Parameter::resetToDefault()
{
    // Going through the setters makes the value before the reset the previous one.
    if (floatKind) setFloatValue(defaultFloatValue);
    else if (textKind) setTextValue(defaultTextValue);
    else setValue(defaultValue);
}

ValueSnapshot Parameter::snapshot() const
{
    ValueSnapshot now;
    if (floatKind) now.floatBits = std::bit_cast<std::uint32_t>(floatValue);
    else if (textKind) now.textValue = textValue;
    else now.value = value;
    return now;
}

void Parameter::restore(const ValueSnapshot& saved)
{
    if (floatKind) floatValue = std::bit_cast<float>(saved.floatBits);
    else if (textKind) textValue = saved.textValue;
    else value = saved.value;
}

void Parameter::setOrigin(ValueSource source)
{
    origin.source = source;
    // Other sources only record themselves. The baseline and the last read value stay as they
    // were.
    if (source != ValueSource::Device) return;
    origin.lastRead = snapshot();
    // What a read gave is what the user's edits are measured from (a load sets its own).
    markBaseline();
}

void Parameter::markBaseline()
{
    origin.baseline = ValueBaseline{snapshot(), origin.source};
}

void Parameter::respellText(const std::string& spelled)
{
    // The comparison comes before the change. If the value still equals its baseline, the baseline
    // moves with the respelling.
    const bool asLeft = origin.baseline && origin.baseline->value == snapshot();
    textValue = spelled;
    if (asLeft) origin.baseline->value = snapshot();
}

unsigned char* Parameter::valueStorage()
{
    return floatKind ? reinterpret_cast<unsigned char*>(&floatValue) : reinterpret_cast<unsigned char*>(&value);
}

const unsigned char* Parameter::valueStorage() const
{
    return floatKind ? reinterpret_cast<const unsigned char*>(&floatValue)
                     : reinterpret_cast<const unsigned char*>(&value);
}

std::size_t Parameter::transferSize() const
{
    if (size <= 0) return 0;
    // For example, size 246 gives min(246, 8) = 8 bytes for an integer parameter and 4 bytes for a
    // float one.
    return std::min(static_cast<std::size_t>(size), valueStorageSize());
}
