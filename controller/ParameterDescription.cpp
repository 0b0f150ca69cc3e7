/*
 * Builds the text a parameter's control describes itself with, one fact a line: name, register and
 * kind, allowed values, unit, scale, default and read-only state. `explanation` joins `kindText`,
 * `limitsText`, the scale text from `scaledentry` and `defaultShown` in that order. `limitsText`
 * asks `limits::editRange`, the range the edit rules use. `defaultShown` starts from the model's
 * default and replaces it with the default configuration file's value under the parameter's menu
 * title, upper-cased, as the section. The file is parsed through a one-entry cache that is read
 * again only when the path or the file's write time changes.
 */
#include "controller/ParameterDescription.h"

#include "controller/ConfigurationDiff.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ConfigurationText.h"
#include "controller/ParameterLimits.h"
#include "controller/ScaledEntry.h"
#include "definitions/IniFile.h"
#include "definitions/LibraryLines.h"
#include "definitions/Stringhelperclass.h"

#include <algorithm>
#include <filesystem>

namespace description {
namespace {

// The default configuration file as last read: the pages ask for every
// control on every refresh, so it is read again only once it has changed.
struct DefaultFile {
    std::string path;
    // Compared with the file's current write time on each call; a different time forces a fresh
    // parse.
    std::filesystem::file_time_type written;
    IniFile values;
};

const IniFile* defaultConfiguration(const std::string& path)
{
    // One entry for the whole program: asking for another path replaces it.
    static DefaultFile cached;
    std::error_code failed;
    const auto written = std::filesystem::last_write_time(path, failed);
    // A file whose write time cannot be read, such as a missing one, gives nullptr, so the caller
    // keeps the model's default.
    if (failed) return nullptr;
    if (cached.path != path || cached.written != written) {
        std::string text;
        // A failed read returns before the assignment, so the cache keeps the last good parse and
        // its time.
        if (!librarylines::readRegularFile(path, text)) return nullptr;
        cached = {path, written, IniFile::fromText(text)};
    }
    return &cached.values;
}

// The parameter holding the file's text for it; false when the file has no usable value.
bool takeFileValue(Parameter& parameter, const std::string& text)
{
    if (parameter.isText()) {
        parameter.setTextValue(text);
        return true;
    }
    if (parameter.isFloat()) {
        const auto value = configtext::parseFloat(text);
        if (value) parameter.setFloatValue(*value);
        return value.has_value();
    }
    // Whole numbers come back as sign and magnitude; one too large for 64 bits is refused before
    // any register size is considered.
    const auto whole = configtext::parseWhole(text);
    if (!whole || whole->tooLarge) return false;
    // A negative number becomes its two's complement within the register: "-1" for a 2-byte
    // parameter gives 65535 - 1 + 1 = 65535.
    const auto contents = limits::registerContents(parameter, whole->negative, whole->magnitude);
    if (contents) parameter.setValue(static_cast<std::int64_t>(*contents));
    return contents.has_value();
}

}  // namespace

std::string kindText(const Parameter& parameter)
{
    // Singular for one byte, so size 1 reads "1 byte" and size 4 reads "4 bytes".
    const std::string size = parameter.size == 1 ? std::string("1 byte") : std::to_string(parameter.size) + " bytes";
    if (parameter.isText()) return "text, " + size;
    if (parameter.isFloat()) return "decimal number, " + size;
    // A parameter marked as having choices but with an empty list falls through and is described
    // as a whole number.
    if (parameter.hasChoices() && !parameter.choices.empty()) return "choice, " + size;
    return "whole number, " + size;
}

std::string limitsText(const DataController& controller, const Parameter& parameter)
{
    if (parameter.isText()) {
        // Capped at `kTextCharacters`, so a 32-byte text register still reads "at most 16
        // characters".
        const std::size_t characters = limits::textCapacity(parameter);
        return characters == 1 ? std::string("at most 1 character")
                               : "at most " + std::to_string(characters) + " characters";
    }
    if (parameter.hasChoices() && !parameter.choices.empty())
        return "one of " + std::to_string(parameter.choices.size()) + " choices";
    // Example: a 2-byte whole number with no page limits gets -inf to 65535 here, then the clamp
    // below makes it "0 to 65535".
    limits::Range range = limits::editRange(controller, parameter);
    // A whole number is kept as its magnitude unless a companion keeps its sign.
    if (!parameter.isFloat() && limits::signCompanion(controller, parameter.name) == nullptr)
        range.minimum = std::max(range.minimum, 0.0);
    return limits::rangeText(range);
}

std::string defaultShown(const DataController& controller, const Parameter& parameter, const std::string& defaultPath)
{
    // A copy, so resetting it and loading the file's value never touch the control's own
    // parameter.
    Parameter asDefault = parameter;
    asDefault.resetToDefault();
    const IniFile* file = defaultConfiguration(defaultPath);
    const auto menu = controller.device.menuTitles.find(parameter.menu);
    if (file != nullptr && menu != controller.device.menuTitles.end()) {
        const std::string section = stringhelper::toUpper(menu->second);
        // A key that is present but whose text the parameter cannot take falls back to the model's
        // default; an absent key keeps it as well.
        if (file->hasKey(section, parameter.name) && !takeFileValue(asDefault, file->readString(section, parameter.name)))
            asDefault.resetToDefault();
    }
    // Cleared on the copy only, so `shownValue` renders the default without this flag.
    asDefault.hasValueNote = false;
    return configdiff::shownValue(asDefault);
}

std::string explanation(const DataController& controller, const Parameter& parameter, const std::string& defaultPath)
{
    std::string text = parameter.text + " (" + parameter.name + ")\n";
    // Address 0 leaves out the register part, so the line starts with the kind.
    if (parameter.address != 0) text += "Register " + std::to_string(parameter.address) + ", ";
    text += kindText(parameter) + "\n";
    // An empty limits text (a clock) leaves out the "Allowed:" line altogether.
    if (const std::string limits = limitsText(controller, parameter); !limits.empty())
        text += "Allowed: " + limits + "\n";
    if (parameter.hasUnitNote && !parameter.unitNote.empty()) text += "Unit: " + parameter.unitNote + "\n";
    if (const std::string scale = scaledentry::typedScaleText(controller, parameter); !scale.empty()) text += scale + "\n";
    text += "Default: " + defaultShown(controller, parameter, defaultPath);
    // Access 0 adds the last line; any other access value adds nothing.
    if (parameter.access == 0) text += "\nRead only";
    return text;
}

}  // namespace description
