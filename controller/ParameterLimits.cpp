/*
 * Keeps in one table the numbers a parameter may take. `pageRange` applies the rules keyed on
 * name, device identity and related parameters' current values, `registerMaximum` gives what the
 * register can hold, and `editRange` combines the two. `wholeFits` and `decimalFits` judge single
 * values against the same rules, and `rangeText` and `allowedText` turn ranges into the words
 * shown to the user. An open end of a range is ±infinity, so every comparison works without a
 * special case.
 */
#include "controller/ParameterLimits.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ParameterRoles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace limits {
namespace {

constexpr double kOpen = std::numeric_limits<double>::infinity();
// Above this a double no longer holds every whole number: no page limit lies there.
constexpr std::uint64_t kExactInDouble = std::uint64_t{1} << 53;

// The K-factors that the finest decimals setting (6) keeps at 10 or more.
bool isKFactor(const std::string& name)
{
    return name == "KFACTTOTAL" || name == "KFACTFLOWRATE" || name == "KFACTFLOWMTR";
}

bool atLeastOne(const std::string& name)
{
    // Together with every factor of a linearization table, these names must be at least 1.
    static const std::array<const char*, 7> names = {"FLOWRATECUTOFF", "ANALOGFILTER", "PULSEAMOUNT", "FLOWRATECALC",
                                                     "DELIVMAXIMUM",   "DELIVVALVEDEL", "DELIVNR"};
    return controller::rolesOfName(name).linearization == controller::Linearization::Factor ||
           std::find(names.begin(), names.end(), name) != names.end();
}

// What the pages enforce, by name and the device, before the register is considered.
Range pageRange(const DataController& controller, const Parameter& parameter)
{
    const std::string& name = parameter.name;
    const controller::ParameterRoles roles = controller::rolesOfName(name);
    const Device& device = controller.device;
    // Starts fully open; each rule below narrows one end and a later rule may overwrite an earlier
    // one.
    Range range{-kOpen, kOpen};
    // Only the maximum is set; a whole number's minimum is raised to 0 later by `limitsText`,
    // `allowedText` or `wholeFits`.
    if (name == "ZUCONTRACTHOUR" || name == "CONTRACTHOUR") range.maximum = 23;
    if ((name == "ANALOGRATEMIN" || name == "ANALOGRATEMAX") && signCompanion(controller, name) == nullptr)
        range.minimum = 0;
    if (isKFactor(name)) {
        const Parameter* decimals = controller.FindParameter(name + "DEC");
        // Decimals setting 6 raises the minimum to 10 and gives the note; a missing decimals
        // parameter or any other setting gives 1.
        if (decimals != nullptr && decimals->value == 6) {
            range.minimum = 10;
            range.belowMinimumNote = "Minimal K-factor is 0.000010";
        } else {
            range.minimum = 1;
        }
    }
    if (atLeastOne(name)) range.minimum = 1;
    // The addresses above 247 are reserved by Modbus; older devices without the ZU option took them.
    if (roles.busAddress) range.maximum = !device.optionZU && device.codeLetter != "R" ? 255 : 247;
    if (roles.responseDelay || name == "FLOWRATECALC") {
        // Example: version 30701 with code "S" counts as old (255), the same version with any
        // other letter allows 999, and any version below 30701 gives 255.
        const bool oldFirmware = device.version < 30701 || (device.codeLetter == "S" && device.version == 30701);
        range.maximum = oldFirmware ? 255 : 999;
    }
    // Address 0 is the broadcast address: no device answers it.
    if (roles.follows == controller::FollowedSetting::Address) range.minimum = 1;
    return range;
}

std::string wholeText(double value)
{
    char buffer[64];
    // Below 1e15 the value is printed through an integer, so 65535.0 reads "65535"; larger values
    // keep the shortest double form.
    const auto result = std::abs(value) < 1e15
                            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value))
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string numberText(double value)
{
    // A whole value goes through `wholeText` (23.0 gives "23"); a fraction keeps its shortest
    // round-trip form.
    if (value == std::floor(value)) return wholeText(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// True when either end is finite, so "at least 1" counts as bounded.
bool Range::bounded() const { return minimum > -kOpen || maximum < kOpen; }

std::uint64_t registerMaximum(const Parameter& parameter)
{
    // The pair write adds the factor above bit 24 of the frequency.
    if (controller::rolesOfName(parameter.name).linearization == controller::Linearization::Frequency) return (std::uint64_t{1} << 24) - 1;
    // A reading below zero is kept sign-extended to 32 bits.
    if (parameter.name == "RUNTIMETEMP") return 0xFFFFFFFFu;
    // Sizes outside 1..8 are clamped, so a size of 0 is treated as one byte.
    const int bytes = std::clamp(parameter.size, 1, 8);
    // Eight bytes are handled apart because shifting by 64 is undefined; the result is then all
    // ones.
    return bytes == 8 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << (8 * bytes)) - 1;
}

std::optional<std::uint64_t> registerContents(const Parameter& parameter, bool negative, std::uint64_t magnitude)
{
    const std::uint64_t top = registerMaximum(parameter);
    // "-0" is read as 0 and stored as such.
    if (!negative || magnitude == 0) {
        if (magnitude > top) return std::nullopt;
        return magnitude;
    }
    // The most negative number the register holds as signed has only its top bit set.
    if (magnitude > (top >> 1) + 1) return std::nullopt;
    return top - magnitude + 1;
}

Range editRange(const DataController& controller, const Parameter& parameter)
{
    Range range = pageRange(controller, parameter);
    // Only whole numbers are narrowed, and only for registers of at most 6 bytes, whose maximum a
    // double holds exactly.
    if (!parameter.isFloat() && !parameter.isText()) {
        const std::uint64_t top = registerMaximum(parameter);
        if (top < kExactInDouble) range.maximum = std::min(range.maximum, static_cast<double>(top));
    }
    return range;
}

bool wholeFits(const DataController& controller, const Parameter& parameter, bool negative, std::uint64_t magnitude)
{
    // Here a negative value never fits, unlike `registerContents`, which accepts two's complement.
    if (negative && magnitude != 0) return false;
    if (magnitude > registerMaximum(parameter)) return false;
    // The register limit is checked above as an integer, so only the page limits go through a
    // double.
    const Range range = pageRange(controller, parameter);
    const double value = static_cast<double>(magnitude);
    return value >= range.minimum && value <= range.maximum;
}

bool decimalFits(const DataController& controller, const Parameter& parameter, double value)
{
    // The value must also fit a float, so 1e39 is refused even on an open range.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return false;
    const Range range = pageRange(controller, parameter);
    return value >= range.minimum && value <= range.maximum;
}

std::string rangeText(const Range& range)
{
    const bool low = range.minimum > -kOpen;
    const bool high = range.maximum < kOpen;
    if (low && high) return numberText(range.minimum) + " to " + numberText(range.maximum);
    if (low) return "at least " + numberText(range.minimum);
    if (high) return "at most " + numberText(range.maximum);
    return "any number";
}

std::string allowedText(const DataController& controller, const Parameter& parameter)
{
    const Range range = pageRange(controller, parameter);
    if (parameter.isFloat()) return rangeText(range);
    // The lower end is never below 0 here, whatever the page range says.
    const double low = std::max(range.minimum, 0.0);
    const std::uint64_t top = registerMaximum(parameter);
    // A page maximum below the register's wins; otherwise `to_string` prints the register maximum
    // exactly, e.g. 18446744073709551615 for 8 bytes.
    if (range.maximum < static_cast<double>(top)) return numberText(low) + " to " + numberText(range.maximum);
    return numberText(low) + " to " + std::to_string(top);
}

std::size_t textCapacity(const Parameter& parameter)
{
    // A size of 0 or less gives 0 characters; otherwise the size, capped at 16.
    return parameter.size <= 0 ? 0 : std::min(static_cast<std::size_t>(parameter.size), kTextCharacters);
}

Parameter* signCompanion(const DataController& controller, const std::string& name)
{
    // Only the two analogue range ends can have a sign companion, and it counts only when its text
    // is not empty.
    if (name != "ANALOGRATEMIN" && name != "ANALOGRATEMAX") return nullptr;
    Parameter* sign = controller.FindParameter("SIGN" + name);
    return sign != nullptr && !sign->text.empty() ? sign : nullptr;
}

}  // namespace limits
