// The numbers a parameter takes, in one table: what its register holds and the
// limits the pages keep when an edit is left. The pages, the configuration-file
// loader and the command line all ask here, so a value is judged the same way
// whether it was typed or came from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class DataController;
class Parameter;

namespace limits {

// An open end is ±infinity.
struct Range {
    double minimum;
    double maximum;
    // Told when a typed value below the minimum is raised to it.
    const char* belowMinimumNote = nullptr;
    bool bounded() const;
};

// The largest whole number the parameter's register gives back (a linearization
// frequency shares its register with the factor above its 24 bits).
std::uint64_t registerMaximum(const Parameter& parameter);

// The register's contents that a whole number of a configuration file stands
// for. The files spell a value as the signed number the program holds it in, so
// a full 8-byte register (all ones: memory never written) reads "-1": a negative
// number is its two's complement within the register. Nothing when the register
// cannot hold the number, taken as signed or as unsigned.
std::optional<std::uint64_t> registerContents(const Parameter& parameter, bool negative, std::uint64_t magnitude);

// The range the pages hold a number of this parameter to, with the device's
// identity and the values of the parameters it depends on as they are now;
// narrowed to what the register holds where that is a small number.
Range editRange(const DataController& controller, const Parameter& parameter);

// A whole number of the integer kind, sign and magnitude apart so that no
// register size overflows the comparison.
bool wholeFits(const DataController& controller, const Parameter& parameter, bool negative, std::uint64_t magnitude);
bool decimalFits(const DataController& controller, const Parameter& parameter, double value);

// "1 to 247", "at least 1", "at most 23" or "any number".
std::string rangeText(const Range& range);
// The whole numbers the parameter takes, register and page limits together.
std::string allowedText(const DataController& controller, const Parameter& parameter);

// The most characters a text transfer moves, however large a definition says its register is.
constexpr std::size_t kTextCharacters = 16;
// The characters a text register holds.
std::size_t textCapacity(const Parameter& parameter);

// The parameter that holds the sign of an analogue range end, when the model
// has a usable one: the range end itself then holds the magnitude.
Parameter* signCompanion(const DataController& controller, const std::string& name);

}  // namespace limits
