// Soundness of the model library the program ships (lib/cfg): every model of
// every firmware version its files serve loads through FileManager with its
// label file, and its parameter lines, registers, menus, choice lists and
// notes fit together.
#include "controller/Datacontrollerclass.h"
#include "definitions/ChoiceMarkers.h"
#include "definitions/Filemanagerclass.h"
#include "definitions/Stringhelperclass.h"
#include "modbus/DeviceRegisters.h"
#include "platform/ProgramDirectory.h"
#include "sim/DeviceModel.h"
#include "sim/ModelLibrary.h"
#include "support/ProgramRegisters.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Both paths are built from the compile-time SETWRIGHT_SOURCE_DIR. Model definition files sit
// under lib/cfg/dev, and the shared lists file sits one level up in lib/cfg.
const std::string libraryRoot = SETWRIGHT_SOURCE_DIR;
const std::string definitionDir = libraryRoot + "/lib/cfg/dev/";

// One definition file and one firmware version of its VERSION list.
struct LibraryCase {
    std::string fileName;  // e.g. S482-P_030700.cfg
    std::string id;        // ID header
    // Empty when the file has no VERSION line (see libraryCases).
    std::string version;   // six digits
};

// Found by Google Test through argument-dependent lookup, so a failing case is reported by its
// file and firmware instead of as raw bytes.
void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.fileName << " firmware " << c.version; }

// Returns the text after the first '=' up to the first ';'. For example, "VERSION=030700,030701;x"
// gives "030700,030701". Without a '=', find gives npos, npos + 1 wraps to 0, and the whole line
// up to any ';' is returned.
std::string headerValue(const std::string& line)
{
    std::string value = line.substr(line.find('=') + 1);
    return value.substr(0, value.find(';'));
}

// Builds one case per firmware version per definition file. The test suite is instantiated from
// this list, and the whole-library test reuses it.
std::vector<LibraryCase> libraryCases()
{
    std::vector<LibraryCase> cases;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(definitionDir))
        if (entry.is_regular_file() && entry.path().extension() == ".cfg")
            names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to keep the case list and
    // the test names stable from run to run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::ifstream in(definitionDir + name);
        std::string line, id;
        std::vector<std::string> versions;
        // The whole file is read, so a later ID= or VERSION= line replaces an earlier one.
        while (std::getline(in, line)) {
            if (line.starts_with("ID=")) id = headerValue(line);
            if (line.starts_with("VERSION=")) versions = stringhelper::split(headerValue(line), ",");
        }
        for (const auto& version : versions) cases.push_back({name, id, version});
        // A file without versions still yields a case, so the load test fails on it by name
        // instead of the file going untested.
        if (versions.empty()) cases.push_back({name, id, ""});
    }
    return cases;
}

// Test names may hold only letters, digits and underscores. The name is the file name up to its
// first '.', plus "_fw" and the version, with every other character turned into '_'. For example,
// "S482-P_030700.cfg" at firmware 030700 becomes "S482_P_030700_fw030700". Two versions of one
// file differ in the suffix.
std::string caseName(const testing::TestParamInfo<LibraryCase>& info)
{
    std::string name = info.param.fileName.substr(0, info.param.fileName.find('.')) + "_fw" + info.param.version;
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Registers the program addresses by number; a parameter may be one of them
// only where it is that register on purpose.
bool isFixedRegister(std::int32_t reg)
{
    // The fixed set is six single addresses and three inclusive ranges. The caller tests every
    // register a parameter spans, so a long parameter that starts below a range and runs into it
    // is caught too.
    return reg == 2 || reg == 3 || reg == 13 || reg == 25 || reg == 81 || reg == 269 || (reg >= 160 && reg <= 174) ||
           (reg >= 4608 && reg <= 4640) || (reg >= 8192 && reg <= 8224);
}
// These three identity parameters are the only ones allowed on a fixed register, and then only
// when their start address is exactly the register mapped here. The simulator comparison also
// skips them.
const std::map<std::string, std::int32_t> identityRegisters = {
    {"SWVERSION", modbus::reg::FirmwareVersion}, {"SERIALNO", modbus::reg::SerialNumber}, {"UNITTYPE", modbus::reg::ModelText}};

// Header keys come back from getParameters together with the parameter lines. They are filtered
// out by isHeaderKey, which also drops every key starting with "DESC".
const std::set<std::string> headerKeys = {"ID", "IMAGE", "FLAGS", "BRAND", "VERSION"};
// Every code the FLAGS header may list, joined by '-'.
const std::set<std::string> optionCodes = {"EG", "EL", "TP", "TA", "ZP", "ZL", "ZU", "ZR", "ZV", "CX"};
// Literal words a UNIT label may carry in place of a parameter name.
const std::set<std::string> unitWords = {"pulses", "pulse", "seconds", "%", "Kelvin", "/16", "ms (default 15 ms)"};

bool isHeaderKey(const std::string& key) { return headerKeys.count(key) > 0 || key.starts_with("DESC"); }

std::int32_t number(const std::string& field) { return stringhelper::textToLong(field); }

// Per case, SetUp loads the definition for that file's key and version, reads the shared lists,
// keeps only the real parameter lines, and maps menu numbers to titles. The tests then read only
// these members.
class LibraryModel : public testing::TestWithParam<LibraryCase> {
protected:
    void SetUp() override
    {
        // Set before anything is read, and reset in TearDown, so later tests do not inherit the
        // library root.
        platform::setProgramDirectory(libraryRoot);
        const LibraryCase& c = GetParam();
        // The file-name key finds the file whatever the model's ID looks like.
        fm = FileManager(modelKey(), "", c.version, error);
        lists = FileManager::readLists();
        for (const auto& [key, fields] : fm.getParameters())
            if (!isHeaderKey(key)) params[key] = fields;
        // A menu's first field is its title. at(0) throws if a menu line has no fields.
        for (const auto& [numberKey, fields] : fm.getMenus()) menuTitles[numberKey] = fields.at(0);
    }
    void TearDown() override { platform::setProgramDirectory(""); }

    // The file name up to its first '_'. For example, "S482-P_030700.cfg" gives "S482-P".
    std::string modelKey() const { return GetParam().fileName.substr(0, GetParam().fileName.find('_')); }

    // Field 3 of a parameter line is its menu number. The result is empty for menu 0 or an
    // undefined menu. params.at throws if name is not a parameter.
    std::string menuTitleOf(const std::string& name) const
    {
        auto it = menuTitles.find(number(params.at(name).at(3)));
        return it == menuTitles.end() ? "" : it->second;
    }

    FileManager fm;
    std::string error;
    // List name mapped to its items in order; an item's position is the stored choice index.
    FieldMap lists;
    // Parameter name mapped to its fields, with header keys removed.
    FieldMap params;
    std::map<std::int32_t, std::string> menuTitles;
};

TEST_P(LibraryModel, LoadsThisFileWithItsLabels)
{
    const LibraryCase& c = GetParam();
    // ASSERT stops here, because with no version there is nothing meaningful to load.
    ASSERT_FALSE(c.version.empty()) << c.fileName << " lists no firmware version";
    EXPECT_EQ(error, "");
    const std::string path = fm.getDefinitionPath();
    // Compares the tail of the loaded path with this case's file name. If a newer or older file
    // also claimed this version and was picked instead, the names differ.
    EXPECT_EQ(path.substr(path.size() - c.fileName.size()), c.fileName)
        << "firmware " << c.version << " is served by another file";
    // The offline selection goes from the ID back to the file-name key.
    EXPECT_FALSE(fm.getId().empty());
    // Round trip: the file's ID must lead back to this file's key. If two files share an ID, the
    // lookup finds only one of them.
    EXPECT_EQ(DataController().FindModelKeyById(fm.getId()), modelKey()) << "another model has the ID " << fm.getId();
    EXPECT_FALSE(fm.getImage().empty());
    EXPECT_FALSE(fm.getBrand().empty());
    EXPECT_FALSE(fm.getDescriptions().empty());
    // Every '-'-separated flag must be a known option code.
    for (const auto& flag : stringhelper::split(fm.getFlags(), "-")) EXPECT_TRUE(optionCodes.count(flag)) << flag;
}

TEST_P(LibraryModel, ParameterLinesAreComplete)
{
    // Bounds on the parameter count catch a file that was truncated or merged with another.
    EXPECT_GE(params.size(), 80u);
    EXPECT_LE(params.size(), 250u);
    std::set<std::string> kinds;
    for (const auto& [name, fields] : params) {
        SCOPED_TRACE(name);
        // ASSERT returns from the whole test, so the first line with the wrong field count ends
        // the checks for this case.
        ASSERT_GE(fields.size(), 10u);
        ASSERT_LE(fields.size(), 11u);
        // Fields 1, 2, 3, 6, 7, 8 and 9 must be plain digits. Fields 0, 4 and 5 hold text.
        for (int i : {1, 2, 3, 6, 7, 8, 9})
            EXPECT_TRUE(std::all_of(fields[i].begin(), fields[i].end(), ::isdigit)) << "field " << i;
        const std::int32_t size = number(fields[2]);
        // The float flag wins over the text flag when both are set, both here and in the kinds
        // tally.
        const bool isFloat = number(fields[7]) != 0;
        // Only an 11-field line can be text; its last field is the text flag.
        const bool isText = fields.size() == 11 && number(fields[10]) != 0;
        EXPECT_GE(size, 1);
        if (isFloat) {
            // A float is exactly 4 bytes, a text at most 16 and an integer at most 8.
            EXPECT_EQ(size, 4);
        } else if (isText) {
            EXPECT_LE(size, 16);
        } else {
            EXPECT_LE(size, 8);
        }
        if (!isFloat && !isText) {
            // For integers, field 4 must start like a signed number. An empty field gives '\0'
            // here and fails.
            EXPECT_TRUE(fields[4][0] == '-' || std::isdigit(static_cast<unsigned char>(fields[4][0])));
        }
        kinds.insert(isFloat ? "float" : isText ? "text" : "integer");
        // Menu 0 is no page: values the program keeps without showing them.
        EXPECT_TRUE(number(fields[3]) == 0 || menuTitles.count(number(fields[3])))
            << "menu " << fields[3] << " is not defined";
        // "fill" means the parameter has no choice list. Any other name must exist in the lists
        // file.
        const std::string& list = fields[5];
        EXPECT_TRUE(list == "fill" || lists.count(list)) << "list " << list << " is not defined";
        if (list != "fill") {
            // A choice is stored as its list index, so only an integer can carry one.
            EXPECT_FALSE(isFloat || isText) << "a choice value is an index";
        }
    }
    EXPECT_TRUE(kinds.count("integer"));
    // Each model needs at least one integer and at least one float or text parameter.
    EXPECT_TRUE(kinds.count("float") || kinds.count("text"));
}

// Claims every register of every addressed parameter. Fixed registers may be claimed only by the
// matching identity parameter.
TEST_P(LibraryModel, RegistersDoNotOverlap)
{
    std::map<std::int32_t, std::string> owner;
    for (const auto& [name, fields] : params) {
        const std::int32_t address = number(fields[1]);
        // Byte size rounded up to whole 16-bit registers: 1 gives 1, 4 gives 2 and 6 gives 3.
        const std::int32_t registers = (number(fields[2]) + 1) / 2;
        // Address 0 means the parameter is not on the device, so it takes no register.
        if (address == 0) continue;
        for (std::int32_t reg = address; reg < address + registers; ++reg) {
            if (isFixedRegister(reg)) {
                auto it = identityRegisters.find(name);
                EXPECT_TRUE(it != identityRegisters.end() && it->second == address)
                    << name << " uses the fixed register " << reg;
            }
            // emplace fails when the register already has an owner, and it->second then names that
            // owner. Params are visited in name order, so the owner is the alphabetically earlier
            // name.
            auto [it, fresh] = owner.emplace(reg, name);
            EXPECT_TRUE(fresh) << name << " and " << it->second << " share register " << reg;
        }
    }
}

// Field 8 is a position on the parameter's menu page, counted from 0. A menu holding 5 parameters
// accepts positions 0 to 4 only.
TEST_P(LibraryModel, EveryParameterHasAPlaceOnItsPage)
{
    std::map<std::int32_t, int> countOfMenu;
    for (const auto& [name, fields] : params) ++countOfMenu[number(fields[3])];
    for (const auto& [name, fields] : params) {
        const std::int32_t position = number(fields[8]);
        // countOfMenu already holds every menu from the first loop, so operator[] adds nothing
        // here.
        EXPECT_LT(position, countOfMenu[number(fields[3])]) << name << " would never be placed";
    }
    // A linearization point's position is its point number; the factor pairs
    // with the frequency through the character after "FREQ".
    for (const auto& [name, fields] : params) {
        if (!name.starts_with("FREQ")) continue;
        // For example, "FREQ3" pairs with "MFACT3".
        const std::string factor = "MFACT" + name.substr(4, 1);
        // ASSERT ends the test at the first unpaired frequency.
        ASSERT_TRUE(params.count(factor)) << name << " has no factor " << factor;
        EXPECT_EQ(name.size(), 5u) << name << " would pair by its fifth character only";
        // The factor must sit at the same position as its frequency.
        EXPECT_EQ(params.at(factor).at(8), fields[8]);
        EXPECT_TRUE(params.at(factor).at(3) == fields[3] || number(params.at(factor).at(3)) == 0)
            << factor << " is neither beside its frequency nor in menu 0";
        EXPECT_EQ(menuTitleOf(name), "Linearization");
        // 6 bytes span three registers in the overlap test.
        EXPECT_EQ(number(fields[2]), 6) << "a point is a 6-byte pair";
    }
}

TEST_P(LibraryModel, LabelsNameParametersThatAlwaysExist)
{
    // The label map is keyed by the label's name, shown in traces as "LBL-" + name.
    const auto labels = fm.getLabels();
    EXPECT_FALSE(labels.empty());
    for (const auto& [name, fields] : labels) {
        SCOPED_TRACE("LBL-" + name);
        ASSERT_GE(fields.size(), 3u);
        ASSERT_TRUE(fields[0] == "VAL" || fields[0] == "UNIT");
        // Entries from field 2 on are parameter names or unit words. "0" entries are placeholders
        // and are dropped; the first remaining one is the label's target.
        std::vector<std::string> ids;
        for (size_t i = 2; i < fields.size(); ++i)
            if (fields[i] != "0") ids.push_back(fields[i]);
        ASSERT_FALSE(ids.empty());
        const std::string& target = ids[0];
        ASSERT_TRUE(params.count(target)) << target << " is not a parameter";
        // A note on a parameter that an option can remove would show a
        // "Param not found" message on every refresh of a device without it.
        const std::string title = menuTitleOf(target);
        EXPECT_FALSE(title == "Datalogging" || title == "Pressure" || title == "Temperature" || title == "Formula");
        EXPECT_FALSE(target.starts_with("ZU") || target.starts_with("NZL") || target.starts_with("COM"));
        // On menu 10 the target also may not carry one of the four option prefixes.
        if (number(params.at(target).at(3)) == 10) {
            for (const char* prefix : {"TA", "TP", "EG", "EL"}) EXPECT_FALSE(target.starts_with(prefix));
        }
        if (fields[0] == "VAL") {
            // A VAL label's second name is the parameter its decimals come from.
            if (ids.size() >= 2) {
                EXPECT_TRUE(params.count(ids[1])) << "decimals from " << ids[1];
            }
            continue;
        }
        // These two targets have unit entries that are not checked here.
        if (target == "ERRORS" || target == "BATCHMODE") continue;
        for (size_t k = 1; k < ids.size(); ++k) {
            if (unitWords.count(ids[k])) continue;
            // "mult" must be followed by another entry. That next entry is checked as a parameter
            // in the following iteration.
            if (ids[k] == "mult") {
                ASSERT_LT(k + 1, ids.size()) << "mult needs a parameter after it";
                continue;
            }
            ASSERT_TRUE(params.count(ids[k])) << ids[k] << " is neither a unit word nor a parameter";
            // A unit parameter must have a choice list.
            EXPECT_NE(params.at(ids[k]).at(5), "fill") << ids[k] << " gives its unit through its choices";
        }
    }
}

// The page rules move unit settings to fixed choice indexes; the lists must
// carry the matching markers there.
TEST_P(LibraryModel, ChoiceListsMatchTheRulesThatIndexThem)
{
    // One expectation: the list of a parameter must have an item at index that starts with marker.
    struct Expect {
        const char* parameter;
        std::size_t index;
        const char* marker;
    };
    const Expect expectations[] = {
        {"TOTALUNIT", 1, "v-"},        {"TOTALUNIT", 7, "m-"},        {"FLOWRATEUNIT", 2, "v-"},
        {"FLOWRATEUNIT", 13, "m-"},    {"KFACTFLOWMTRUNIT", 1, "v-"}, {"KFACTFLOWMTRUNIT", 7, "m-"},
        {"COMSPEED", 3, "9600"},       {"COMSPEED", 4, "-"},
    };
    for (const auto& e : expectations) {
        // Parameters this model lacks are skipped.
        if (!params.count(e.parameter)) continue;
        SCOPED_TRACE(e.parameter);
        const auto& items = lists.at(params.at(e.parameter).at(5));
        // The list must reach the index before the item is read. For example, TOTALUNIT needs at
        // least 8 items for index 7.
        ASSERT_GT(items.size(), e.index);
        EXPECT_TRUE((items[e.index]).starts_with(e.marker)) << items[e.index];
    }
    // These lists must have exactly this many items wherever the parameter exists.
    const std::pair<const char*, std::size_t> lengths[] = {{"PULSEFREQ", 13}, {"COMSPEED", 9}, {"FLOWMTRAUTOKUNIT", 3}};
    for (const auto& [parameter, length] : lengths) {
        if (params.count(parameter)) {
            EXPECT_EQ(lists.at(params.at(parameter).at(5)).size(), length) << parameter;
        }
    }
    // The data-logging page shows every setting but the clocks as a choice set.
    for (const auto& [name, fields] : params) {
        // LOGDAI-prefixed settings and the two clock settings are exempt.
        if (menuTitleOf(name) != "Datalogging" || name.starts_with("LOGDAI") || name == "LOGTIME" || name == "LOGDATE")
            continue;
        EXPECT_TRUE(lists.count(fields[5])) << name << " needs choices on the data-logging page";
    }
}

// The simulated instrument and the program read the same files into the same
// records: a freshly started device holds what "reset to defaults" gives.
TEST_P(LibraryModel, FreshSimulatorHoldsTheProgramsResetDefaults)
{
    const LibraryCase& c = GetParam();
    ASSERT_EQ(error, "");
    std::string simError;
    sim::DeviceSetup setup;
    // The simulator reads the same definition independently, through its own loader.
    ASSERT_TRUE(sim::loadModel(modelKey(), "", c.version, setup.parameters, simError)) << simError;
    setup.identity.model = modelKey();
    setup.identity.version = number(c.version);
    setup.line = sim::factoryLine();
    sim::DeviceModel device;
    ASSERT_TRUE(device.setup(setup, simError)) << simError;
    // The simulator's text dump. Linearization points are looked up in it, since they are not
    // compared register by register.
    const std::string dump = device.dumpText();

    const auto records = testsupport::programDefaults(fm);
    // Both readers must produce the same number of records before values are compared.
    ASSERT_EQ(records.size(), setup.parameters.size());
    int compared = 0;
    for (const auto& record : records) {
        const std::string& name = record.name;
        // Parameters without an address have nothing on the wire to compare.
        if (record.getAddress() <= 0) continue;
        // The device answers its identity there, not a default.
        if (identityRegisters.count(name)) continue;
        if (name.starts_with("FREQ") || name.starts_with("MFACT")) {
            // Linearization points live in the device's table, 24 bits each.
            const std::string line = name + " = " + std::to_string(record.getValue() & 0xFFFFFF) + "\n";
            EXPECT_NE(dump.find(line), std::string::npos) << line;
            continue;
        }
        const auto count = (record.getSize() + 1) / 2;
        // Compares the raw register bytes the device would answer with the program's own encoding
        // of the default.
        EXPECT_EQ(device.registers().read(static_cast<std::uint16_t>(record.getAddress()), count),
                  testsupport::programWireBytes(record))
            << name;
        ++compared;
    }
    // Guards against a run that skips almost everything and passes trivially.
    EXPECT_GE(compared, 50);
}

// Every option set the offline selection can produce sets the model up
// without a box: the option suffixes a user can check (EG or EL, TA or TP,
// ZL, ZU; ZP only where the selection forces it), joined in the order the
// selection writes them.
std::vector<std::string> offlineSuffixes(const std::string& flags, const std::string& id)
{
    // Builds the cross product of four groups in a fixed order: none/-EG/-EL, none/-TA/-TP,
    // none/-ZL, none/-ZU, each holding only the codes offered. For example, flags "EG-TA-ZL" give
    // 2·2·2·1 = 8 suffixes, from "" up to "-EG-TA-ZL".
    const auto offered = stringhelper::split(flags, "-");
    const auto has = [&](const char* code) { return std::find(offered.begin(), offered.end(), code) != offered.end(); };
    std::vector<std::vector<std::string>> choices;
    for (auto [first, second] : {std::pair{"EG", "EL"}, std::pair{"TA", "TP"}}) {
        std::vector<std::string> group = {""};
        if (has(first)) group.push_back(std::string("-") + first);
        if (has(second)) group.push_back(std::string("-") + second);
        choices.push_back(group);
    }
    for (const char* code : {"ZL", "ZU"}) choices.push_back(has(code) ? std::vector<std::string>{"", std::string("-") + code}
                                                                      : std::vector<std::string>{""});
    std::vector<std::string> suffixes = {""};
    for (const auto& group : choices) {
        std::vector<std::string> next;
        for (const auto& before : suffixes)
            for (const auto& choice : group) next.push_back(before + choice);
        suffixes = next;
    }
    // One ID additionally gets this pair as its own set, whether or not FLAGS offers it.
    if (id == "S482-P") suffixes.push_back("-EG-TA");
    // For this ID, -ZP is appended to every set, including the empty one.
    if (id == "T263-P")
        for (auto& suffix : suffixes) suffix += "-ZP";
    return suffixes;
}

TEST_P(LibraryModel, SetsUpForEveryOptionSetOfferedOffline)
{
    // Collects every message the program shows while it is in scope. The last check requires none.
    testsupport::ScriptedMessages messages;
    const std::string id = fm.getId();
    for (const auto& suffix : offlineSuffixes(fm.getFlags(), id)) {
        SCOPED_TRACE(id + " with " + (suffix.empty() ? "no options" : suffix));
        // A fresh controller per option set, so nothing carries over from the previous load.
        DataController controller;
        controller.device.model = id;
        controller.device.typeDesignation = modelKey() + suffix;
        std::string message;
        ASSERT_TRUE(controller.LoadModelDefinition(id, modelKey() + suffix, GetParam().version, message)) << message;
        EXPECT_FALSE(controller.device.menuTitles.empty());
        EXPECT_GE(controller.parameters.size(), 40u);
        for (const auto& code : stringhelper::split(suffix, "-")) {
            // Each checked code must survive into the controller's option string.
            EXPECT_TRUE(stringhelper::contains(controller.device.options, code)) << code << " got lost";
        }
        for (const auto& [number, title] : controller.device.menuTitles)
            EXPECT_FALSE(controller.ParametersOfMenu(number).empty()) << "menu " << title << " has nothing to show";
        // Clears the parameters before the controller goes out of scope, as the set-up fixture's
        // TearDown also does.
        controller.ClearParameters();
    }
    // The message after << is evaluated only when the check fails, so front() is reached only when
    // at least one message was shown.
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
}

// Instantiated once with all cases. Their names come from caseName.
INSTANTIATE_TEST_SUITE_P(Shipped, LibraryModel, testing::ValuesIn(libraryCases()), caseName);

// What the library as a whole must offer.
TEST(Library, OffersTheModelsTheProgramKnowsByName)
{
    const auto cases = libraryCases();
    std::set<std::string> ids, files;
    std::map<std::string, int> filesOfModel;
    size_t longestVersionList = 0;
    std::map<std::string, size_t> versionsOfFile;
    for (const auto& c : cases) {
        ids.insert(c.id);
        // insert reports a file only the first time it is seen, so filesOfModel counts distinct
        // files per ID. versionsOfFile counts cases, so a file without versions still counts 1.
        if (files.insert(c.fileName).second) ++filesOfModel[c.id];
        ++versionsOfFile[c.fileName];
    }
    for (const auto& [file, count] : versionsOfFile) longestVersionList = std::max(longestVersionList, count);
    EXPECT_GE(ids.size(), 6u);
    EXPECT_TRUE(ids.count("S482-P"));
    EXPECT_TRUE(ids.count("T263-P"));
    for (char series : {'R', 'S', 'T'})
        EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return id[0] == series; }))
            << "no model of series " << series;
    EXPECT_TRUE(std::any_of(filesOfModel.begin(), filesOfModel.end(), [](const auto& m) { return m.second >= 2; }))
        << "no model with two firmware files";
    EXPECT_GE(longestVersionList, 2u) << "no file serves several firmware versions";
}

TEST(Library, ListsFileDefinesEveryListOnceAndNonEmpty)
{
    std::ifstream in(libraryRoot + "/lib/cfg/lists.ini");
    ASSERT_TRUE(in.good());
    std::set<std::string> seen;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("LI-")) continue;
        // The list name sits between "LI-" and '='. For example, "LI-PT100WIRES=..." gives
        // "PT100WIRES".
        const std::string name = line.substr(3, line.find('=') - 3);
        EXPECT_TRUE(seen.insert(name).second) << name << " is defined twice; only the first counts";
        // Items are taken by position, so an empty item between two commas would shift every later
        // index.
        EXPECT_EQ(line.find(",,"), std::string::npos) << name << ": an empty item would shift the indexes";
        EXPECT_FALSE(stringhelper::split(line.substr(line.find('=') + 1), ",").empty()) << name;
    }
    EXPECT_FALSE(seen.count("fill")) << "fill is the program's empty list";
}

// Every list shows what its author wrote: a prefix is one the library means
// (the page drops any two characters before a "-", so "4-20 mA" would show as
// "20 mA"), and no two items a user chooses between look alike.
TEST(Library, EveryListShowsDistinctWholeItems)
{
    const std::set<std::string> markers = {"h-", "m-", "v-", "t-", "n-"};
    // The program directory is set only around this read and cleared again, since this test has no
    // fixture to reset it.
    const FieldMap lists = [] {
        platform::setProgramDirectory(libraryRoot);
        FieldMap read = FileManager::readLists();
        platform::setProgramDirectory("");
        return read;
    }();
    ASSERT_GT(lists.size(), 20u);
    int ranges = 0;
    for (const auto& [name, items] : lists) {
        std::map<std::string, std::size_t> shown;
        for (std::size_t index = 0; index < items.size(); ++index) {
            const std::string& item = items[index];
            const std::string prefix = choicemarkers::prefixOf(item);
            EXPECT_TRUE(prefix.empty() || markers.count(prefix)) << name << ": \"" << item << "\" loses \"" << prefix << "\"";
            const choicemarkers::ShownChoice choice = choicemarkers::shownChoice(item);
            // Hidden items need no text and take no part in the duplicate check.
            if (!choice.visible) continue;
            EXPECT_FALSE(choice.text.empty()) << name << " item " << index;
            // Keyed by the shown text. A second item showing the same text fails and names both
            // indexes.
            const auto [other, fresh] = shown.emplace(choice.text, index);
            EXPECT_TRUE(fresh) << name << ": items " << other->second << " and " << index << " both show \""
                               << choice.text << "\"";
            // Counts visible items that start with a digit followed by '-', such as "4-20 mA", to
            // prove those survive whole.
            if (choice.text.size() > 2 && std::isdigit(static_cast<unsigned char>(choice.text[0])) && choice.text[1] == '-')
                ++ranges;
        }
    }
    // The lists of ranges are among them, shown whole.
    EXPECT_EQ(choicemarkers::shownChoice(lists.at("ANALOGOUTPUT").at(1)).text, "4-20 mA");
    EXPECT_EQ(choicemarkers::shownChoice(lists.at("PT100WIRES").at(0)).text, "2-wire");
    // At least six such items must appear across all lists.
    EXPECT_GE(ranges, 6);
}

}  // namespace

namespace {

// The shipped models whose names the set-up rules key on set up as those rules intend.
class LibrarySetUp : public testing::Test {
protected:
    void SetUp() override { platform::setProgramDirectory(libraryRoot); }
    void TearDown() override
    {
        // Parameters are cleared before the program directory is reset.
        controller.ClearParameters();
        platform::setProgramDirectory("");
    }
    // Linear search by title, because menuTitles is keyed by menu number.
    bool hasMenu(const std::string& title) const
    {
        for (const auto& [number, t] : controller.device.menuTitles)
            if (t == title) return true;
        return false;
    }

    testsupport::ScriptedMessages messages;
    DataController controller;
    std::string message;
};

TEST_F(LibrarySetUp, OffersTheModelsWhoseNamesTheRulesKeyOn)
{
    const auto names = controller.ListModelNames();
    for (const char* name : {"QLM4620", "R5800", "SK700", "Halvern S9000", "RALIZ40 (R460-P)", "RALIX24-P", "T470-P"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // A model's ID and the key of its file need not match; each line checks one such pairing.
    EXPECT_EQ(controller.FindModelKeyById("T470-P"), "X470-P");
    EXPECT_EQ(controller.FindModelKeyById("R460-P"), "RALIZ40-P");
}

TEST_F(LibrarySetUp, R5800CarriesItsVersionInTheModelText)
{
    controller.device.model = "R5800_030300";
    // The model text carries a version suffix, while the version passed is all zeros.
    ASSERT_TRUE(controller.LoadModelDefinition("R5800_030300", "", "000000", message)) << message;
    // After loading, the model is the bare name, and the full text is kept as the type
    // designation. The definition comes from the file named below.
    EXPECT_EQ(controller.device.model, "R5800");
    EXPECT_EQ(controller.device.typeDesignation, "R5800_030300");
    EXPECT_EQ(controller.fileManager.getDefinitionPath().substr(controller.fileManager.getDefinitionPath().rfind('/') + 1),
              "R5800_030200.cfg");
}

TEST_F(LibrarySetUp, QlmFamilySharesItsFiles)
{
    ASSERT_TRUE(controller.LoadModelDefinition("QLM4620-P", "QLM4620-P-TP-ZP", "030920", message)) << message;
    // The options are what follows the model part of the type designation.
    EXPECT_EQ(controller.device.options, "TP-ZP");
    EXPECT_TRUE(hasMenu("Ticket") && hasMenu("Temperature"));
    EXPECT_EQ(controller.FindParameter("COMMODE"), nullptr);
    EXPECT_NE(controller.FindParameter("TPRUNTEMP"), nullptr);
}

TEST_F(LibrarySetUp, RalixHasNoModbusMenu)
{
    ASSERT_TRUE(controller.LoadModelDefinition("RALIX24-P", "RALIX24-P-ZL", "030600", message)) << message;
    // CX is expected as well as ZL, although only ZL appears in the designation.
    EXPECT_TRUE(controller.device.optionCX && controller.device.optionZL);
    EXPECT_FALSE(hasMenu("Modbus"));
    EXPECT_TRUE(hasMenu("Datalogging"));
    EXPECT_EQ(controller.FindParameter("COMADDRESS"), nullptr);
    EXPECT_EQ(controller.device.description, "Compact flow totalizer with data logger");
}

TEST_F(LibrarySetUp, S9000KeepsFactorsOffThePagesAndAMenuNumberedFromThree)
{
    ASSERT_TRUE(controller.LoadModelDefinition("Halvern S9000", "S9000-P-EL-TA", "030802", message)) << message;
    // Menu numbers need not start at 1; here menu 30 is a real page.
    EXPECT_EQ(controller.device.menuTitles.at(30), "Others");
    // Menu 0 keeps eight values off the pages, the linearization factors among them.
    EXPECT_EQ(controller.ParametersOfMenu(0).size(), 8u);
    EXPECT_NE(controller.FindParameter("MFACT0"), nullptr);
}

TEST_F(LibrarySetUp, PrivateLabelTypeNamesItsModel)
{
    controller.device.model = "T470-P";
    controller.device.typeDesignation = "X470-P-ZL";
    ASSERT_TRUE(controller.LoadModelDefinition("T470-P", "X470-P-ZL", "030701", message)) << message;
    // The code letter and display name come from the type designation, not from the model ID.
    EXPECT_EQ(controller.device.codeLetter, "X");
    EXPECT_EQ(controller.device.getDisplayName(), "X470 (T470-P)");
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
