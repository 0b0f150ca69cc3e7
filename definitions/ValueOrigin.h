// Where a parameter's value came from, and the value last read from the
// device: what decides whether a value may go to the device, what the pages
// mark as not read, and what a comparison with the device starts from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A value as one of the three kinds holds it. The float is kept as its bits,
// so a value compares equal to itself even when it is not a number.
struct ValueSnapshot {
    std::int64_t value = 0;
    std::uint32_t floatBits = 0;
    std::string textValue;
    friend bool operator==(const ValueSnapshot&, const ValueSnapshot&) = default;
};

enum class ValueSource : std::uint8_t {
    // The model's default or a default configuration, never confirmed by the
    // device, a file or the user. Where a device is connected it is unknown
    // what the device holds instead.
    ModelDefault,
    // Expected from the device but not read: its read failed, or the file it
    // was loaded from lists it as not read.
    NotRead,
    // Read from the connected device.
    Device,
    // Loaded from a configuration file.
    File,
    // Typed by the user, or chosen by a command of the user's.
    Typed,
};

// The value a read or a load left, and where it came from then: what the
// pages compare with to mark a value changed, and what a revert puts back.
struct ValueBaseline {
    ValueSnapshot value;
    ValueSource source = ValueSource::ModelDefault;
};

struct ValueOrigin {
    ValueSource source = ValueSource::ModelDefault;
    // The value as the device last gave it; empty until a read succeeded.
    std::optional<ValueSnapshot> lastRead;
    // Set by the last read or load of this value; empty before either.
    std::optional<ValueBaseline> baseline;
};
