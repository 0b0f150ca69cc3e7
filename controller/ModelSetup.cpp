// Setting a model up from its definition: option letters from the type
// designation, the description, the menus and parameters the options keep, the
// label rules and the first notes.
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterRoles.h"

#include "definitions/ParameterLine.h"
#include "definitions/Stringhelperclass.h"

#include <cstdint>

namespace {

// The options a designation carries after its model part: S482-P-EL-TA -> EL-TA.
std::string optionsOfDesignation(const std::string& designation)
{
    const auto hyphen = designation.find('-');
    // Skips the hyphen and the two characters after it. For "S482-P-EL-TA" the hyphen is at 4, so
    // the result starts at 7: "EL-TA". For "S482-P", 7 is not below the size of 6, so it returns
    // "".
    if (hyphen == std::string::npos || hyphen + 3 >= designation.size()) return {};
    return designation.substr(hyphen + 3);
}

// Joined with "-" so that setOptions sees the appended code as an option of its
// own; "ZL" + "CX" would otherwise read as one unknown option "ZLCX".
void appendOption(std::string& options, const std::string& code)
{
    if (!options.empty()) options += "-";
    options += code;
}

// The menu numbers the parameter rules look at; 0 where the model has no such
// menu (or, for datalogging and Modbus, where the menu is kept).
struct OptionMenus {
    std::int32_t datalogging = 0;
    std::int32_t modbus = 0;
    std::int32_t runtime = 0;
    std::int32_t pressure = 0;
    std::int32_t temperature = 0;
    std::int32_t formula = 0;
};

// Returns the titles of the menus the options keep, keyed by menu number, and fills `numbers` for
// droppedByOptions. The title is a menu's first field. An empty menu and any title not tested here
// are kept. Runtime is always kept.
std::map<std::int32_t, std::string> keptMenus(const std::map<std::int32_t, std::vector<std::string>>& menus,
                                              const Device& device, OptionMenus& numbers)
{
    std::map<std::int32_t, std::string> titles;
    for (const auto& [number, fields] : menus) {
        const std::string title = fields.empty() ? std::string() : fields[0];
        bool kept = true;
        if (title == "Datalogging") {
            kept = device.optionZL;
            if (!kept) numbers.datalogging = number;
        } else if (title == "Ticket") {
            kept = device.optionZP;
        } else if (title == "Modbus") {
            kept = !device.optionCX;
            if (!kept) numbers.modbus = number;
        } else if (title == "Runtime") {
            numbers.runtime = number;
        } else if (title == "Pressure") {
            kept = device.optionEG;
            numbers.pressure = number;
        } else if (title == "Temperature") {
            // Either temperature option keeps the menu; which prefix survives inside it is decided
            // per line in droppedByOptions.
            kept = device.optionTP || device.optionTA;
            numbers.temperature = number;
        } else if (title == "Formula") {
            kept = device.optionEG || device.optionEL;
            numbers.formula = number;
        }
        if (kept) titles[number] = title;
    }
    return titles;
}

// Of two alternative prefixes (TA/TP, EL/EG) a menu keeps the one the options name.
bool prefixNotChosen(const std::string& prefix, bool first, const std::string& firstPrefix, bool second,
                     const std::string& secondPrefix)
{
    // The first option wins when both are set. With neither set, every prefix counts as not
    // chosen: with EL set, "EG" gives true and "EL" false.
    if (first) return prefix != firstPrefix;
    if (second) return prefix != secondPrefix;
    return true;
}

// Rules are checked in order and the first one that matches drops the line. The prefix is the
// key's first two characters.
bool droppedByOptions(const std::string& key, std::int32_t menu, std::int32_t version, const Device& device,
                      const OptionMenus& numbers)
{
    const std::string prefix = key.substr(0, 2);
    const controller::ParameterRoles roles = controller::rolesOfName(key);
    if (menu == numbers.datalogging && !device.optionZL) return true;
    if (menu == numbers.pressure) {
        if (!device.optionEG) return true;
    } else if (menu == numbers.formula) {
        // Inside the formula and temperature menus, only lines whose prefix is the chosen one
        // survive, so lines with any other prefix go as well.
        if (prefixNotChosen(prefix, device.optionEL, "EL", device.optionEG, "EG")) return true;
    } else if (menu == numbers.temperature) {
        if (prefixNotChosen(prefix, device.optionTA, "TA", device.optionTP, "TP")) return true;
    }
    if (menu == numbers.runtime) {
        if (prefix == "TP" || prefix == "TA") {
            // In the runtime menu, TA drops TP lines, TP alone drops TA lines, and neither drops
            // both. Lines with other prefixes are untouched here.
            if (device.optionTA ? prefix == "TP" : device.optionTP ? prefix == "TA" : true) return true;
        }
        if (prefix == "EL" || prefix == "EG") {
            if (device.optionEG ? prefix == "EL" : device.optionEL ? prefix == "EG" : true) return true;
        }
    }
    if (!device.optionZU) {
        // Without ZU, firmware before 30701 loses the lines prefixed ZU, and from 30701 on it
        // loses the lines whose role is communication mode.
        if (version < 30701 && prefix == "ZU") return true;
        if (version >= 30701 && roles.communicationMode) return true;
    }
    if (device.optionZL && key.starts_with("NZL")) return true;
    // Model code 263 counts as having a ticket printer even without the ZP option.
    const bool ticketPrinter = device.optionZP || device.modelCode == 263;
    if (!ticketPrinter && key.starts_with("PRT")) return true;
    // The printer's own protocol setting stands in for the main port's.
    if (ticketPrinter && roles.line == controller::LinePort::Main && roles.follows == controller::FollowedSetting::Protocol)
        return true;
    // With CX, every line tied to the main port is dropped.
    if (device.optionCX && roles.line == controller::LinePort::Main) return true;
    if (menu == numbers.modbus && device.optionCX) return true;
    return false;
}

bool descriptionQualifies(const std::string& key, const std::string& options)
{
    // Keys shorter than five characters are general descriptions. One is taken when there are no
    // options, any ZP, or exactly CX or CH. A longer key is taken when the options contain its
    // sixth and seventh characters.
    if (key.size() < 5)
        return options.empty() || stringhelper::contains(options, "ZP") || options == "CX" || options == "CH";
    return stringhelper::contains(options, key.substr(5, 2));
}

}  // namespace

void DataController::FillChoiceLists()
{
    // emplace never replaces an existing name, so lists already held keep their entries when a
    // model is loaded again.
    for (auto& [name, items] : FileManager::readLists()) choiceLists.emplace(name, std::move(items));
    choiceLists.emplace("fill", std::vector<std::string>());
}

void DataController::LoadModelHeader()
{
    std::string ignored;
    // Six digits whatever the version: 30700 -> 030700, 100 -> 000100.
    std::string digits = std::to_string(device.version < 0 ? 0 : device.version);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    fileManager = FileManager(device.model, device.typeDesignation, digits, ignored);
    // The options come from the file's flags here, not from the designation.
    device.setOptions(fileManager.getFlags());
}

bool DataController::LoadModelDefinition(const std::string& model, const std::string& typeDesignation,
                                         const std::string& version, std::string& message)
{
    std::string error;
    fileManager = FileManager(model, typeDesignation, version, error);
    // Only an error text longer than one character counts as a failure.
    if (error.size() > 1) {
        message = error;
        return false;
    }
    // A register beyond the device's range would land on another parameter's.
    if (const std::string problem = fileManager.parameterLinesProblem(); !problem.empty()) {
        message = problem;
        return false;
    }
    // Cleared so that a label rule naming a parameter the definition lacks is reported once per
    // set-up by ComputeNotes.
    reportedLabelRules.clear();
    const FieldMap& lines = fileManager.parameters;
    FillChoiceLists();

    std::string options;
    // Without a type designation, the model name is parsed as the designation.
    const std::string& designation = typeDesignation.empty() ? model : typeDesignation;
    device.codeLetter = designation.substr(0, 1);
    options = optionsOfDesignation(designation);
    if (!typeDesignation.empty()) {
        // Designations with this prefix, except the one named, get CX unless they already carry CX
        // or CH. The other designation named gets ZP.
        if (typeDesignation.starts_with("RALIX") && typeDesignation != "RALIX38-P") {
            if (!stringhelper::contains(options, "CX") && !stringhelper::contains(options, "CH"))
                appendOption(options, "CX");
        } else if (typeDesignation == "QLM4620") {
            appendOption(options, "ZP");
        }
    }
    if (typeDesignation.empty()) {
        // The passed model name becomes the designation, and the model takes the definition file's
        // ID.
        device.typeDesignation = device.model;
        device.model = fileManager.getId();
    }
    // Runs after the appended codes so the device flags include them. keptMenus and
    // droppedByOptions read those flags, so they must come after this.
    device.setOptions(options);

    for (const auto& [key, text] : fileManager.descriptions)
        if (descriptionQualifies(key, options)) device.description = text;

    OptionMenus numbers;
    const std::map<std::int32_t, std::string> titles = keptMenus(fileManager.menus, device, numbers);
    device.image = fileManager.image;
    device.brand = fileManager.brand;
    device.menuTitles = titles;

    // The version text is parsed as a number, for example "030700" to 30700, which the ZU rule
    // compares with 30701.
    const std::int32_t firmware = stringhelper::textToLong(version);
    for (const auto& [key, fields] : lines) {
        // A line with fewer than ten fields is skipped; field 3 holds its menu number.
        if (fields.size() < 10) continue;
        const std::int32_t menu = stringhelper::textToLong(fields[3]);
        if (droppedByOptions(key, menu, firmware, device, numbers)) continue;
        // The one reading of a line that the simulated instrument shares.
        auto record = parameterFromLine(key, fields, choiceLists);
        // A line parameterFromLine cannot read is left out rather than stopping the load.
        if (!record) continue;
        parameters.push_back(new Parameter(std::move(*record)));
    }

    for (auto& rule : makeParamLabels(fileManager.labels)) labelRules.push_back(std::move(rule));

    // Runs once every parameter and label rule is in place and before ComputeNotes, which looks
    // parameters up by name.
    RebuildParameterIndex();
    ComputeNotes();
    return true;
}
