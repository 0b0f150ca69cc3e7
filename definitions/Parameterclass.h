// One register-backed setting of a device, built from one parameter line of the
// model's definition file; carries the current, previous and default value.
#pragma once

#include "definitions/ValueOrigin.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The register transfers copy the value's bytes least significant first.
static_assert(std::endian::native == std::endian::little, "value storage assumes a little-endian host");

class Parameter {
public:
    // An empty placeholder.
    Parameter() = default;
    Parameter(const std::string& text, std::int32_t address, std::int32_t size, std::int32_t menu,
              std::int64_t defaultValue, const std::vector<std::string>& choices, std::int32_t access, bool isFloat,
              std::int32_t position, std::int32_t maxLength, bool isText, const std::string& defaultText);

    void setName(const std::string& value) { name = value; }

    std::string getText() const { return text; }
    std::string getName() const { return name; }
    std::int32_t getAddress() const { return address; }
    std::int32_t getSize() const { return size; }
    std::int32_t getMenu() const { return menu; }
    std::int64_t getValue() const { return value; }
    std::int32_t getPreviousValue() const { return previousValue; }
    std::int32_t getDefaultValue() const { return defaultValue; }
    float getFloatValue() const { return floatValue; }
    float getPreviousFloatValue() const { return previousFloatValue; }
    float getDefaultFloatValue() const { return defaultFloatValue; }
    std::string getTextValue() const { return textValue; }
    std::string getPreviousTextValue() const { return previousTextValue; }
    std::string getDefaultTextValue() const { return defaultTextValue; }
    std::int32_t getAccess() const { return access; }
    std::int32_t getPosition() const { return position; }
    std::int32_t getMaxLength() const { return maxLength; }
    std::int32_t getDecimals() const { return decimals; }
    bool isFloat() const { return floatKind; }
    bool isText() const { return textKind; }
    bool hasChoices() const { return choicesSet; }
    std::vector<std::string> getChoices() const { return choices; }
    bool isHidden() const { return hidden; }

    // Each setter keeps the value it replaces as the previous one.
    void setValue(std::int64_t newValue);
    void setFloatValue(float newValue);
    void setTextValue(const std::string& newValue);
    void setDecimals(std::int32_t value) { decimals = value; }
    void setHidden(bool value) { hidden = value; }

    void setValueNote(const std::string& note);
    void setUnitNote(const std::string& note);
    // Replaces both texts without marking either as set.
    void setNotes(const std::string& value, const std::string& unit);
    bool hasNote() const { return hasValueNote || hasUnitNote; }
    std::string getValueNote() const { return valueNote; }
    std::string getUnitNote() const { return unitNote; }
    // The value note and the unit note, joined by a space when both are there.
    std::string noteText() const;

    // Back to the default of the value's kind.
    void resetToDefault();

    // The value as it is now, of whichever kind the parameter is.
    ValueSnapshot snapshot() const;
    // The value of a snapshot back, of the parameter's own kind; the origin stays.
    void restore(const ValueSnapshot& saved);
    // The value as it is now came from `source`; a value from the device is
    // also kept as the value last read.
    void setOrigin(ValueSource source);
    ValueSource getOrigin() const { return origin.source; }
    // The value and origin as they are now become what a read or load left.
    void markBaseline();
    // The same text in the spelling the pages use ("blank" is the empty text):
    // a value still as its read or load left it stays unchanged, not an edit.
    void respellText(const std::string& spelled);

    // The raw bytes a register transfer reads into and writes from, least
    // significant first: the 4 bytes of floatValue for the float kind, the 8 bytes
    // of value otherwise (text values travel through textValue instead).
    unsigned char* valueStorage();
    const unsigned char* valueStorage() const;
    std::size_t valueStorageSize() const { return floatKind ? sizeof floatValue : sizeof value; }
    // The bytes a transfer may move: `size`, but never beyond the storage, so a
    // definition line with a larger size cannot make a transfer overrun it.
    std::size_t transferSize() const;

    // Field order as the record has always declared it; public like every record.
    std::string text;
    std::string name;
    std::int32_t address = 0;
    std::int32_t size = 0;
    std::int32_t menu = 0;
    std::int32_t previousValue = 0;
    std::int64_t value = 0;
    std::int32_t defaultValue = 0;
    float previousFloatValue = 0.0f;
    float floatValue = 0.0f;
    float defaultFloatValue = 0.0f;
    std::string previousTextValue;
    std::string textValue;
    std::string defaultTextValue;
    std::int32_t access = 0;
    std::int32_t position = 0;
    std::int32_t maxLength = 0;
    std::int32_t decimals = 0;
    bool hasValueNote = false;
    bool hasUnitNote = false;
    bool floatKind = false;
    bool textKind = false;
    bool choicesSet = false;
    bool hidden = false;
    std::vector<std::string> choices;
    std::string valueNote;
    std::string unitNote;
    ValueOrigin origin;
};
