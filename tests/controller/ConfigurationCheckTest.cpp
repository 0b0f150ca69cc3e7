// Configuration files that were cut short or edited by hand: nothing the file
// does not hold as it stands reaches a parameter without being named, and no
// genuine file of the program is refused.
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"
#include "definitions/LibraryFolder.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// Model definition shared by both firmware files; the 030800 file is this text with one more
// parameter line, NEWSETTING, so a file saved under 030700 lacks exactly that parameter.
const char* const kModel =
    ";fixture\nID=CK100-P;\nVERSION=030700,030800;\nIMAGE=ck.png;\nFLAGS=;\nDESC=Checked;\n"
    "BRAND=Fixture Instruments;\n[MENUS]\n10=Runtime\n12=Flow Rate\n21=Modbus\n30=Others\n"
    "[PARAMETERS]\n"
    "TOTAL=Total,1000,8,10,0,fill,0,0,0,14\n"
    "RUNTIMETEMP=Temperature,1004,2,10,0,fill,0,0,1,6\n"
    "FLOWRATEDEC=Flow rate decimals,1101,1,12,1,fill,1,0,1,1\n"
    "ANALOGRATEMAX=Flow rate at 20 mA,1254,4,12,1000,fill,1,1,3,8\n"
    "KFACTTOTAL=K-factor total,1052,4,12,1000,fill,1,0,2,7\n"
    "KFACTTOTALDEC=K-factor total decimals,1054,1,12,3,fill,1,0,3,1\n"
    "CONTRACTHOUR=Contract hour,1059,1,12,6,fill,1,0,8,2\n"
    "COMADDRESS=Modbus address,1300,1,21,1,fill,1,0,0,3\n"
    "COMDELAY=Response delay,1304,2,21,0,fill,1,0,4,3\n"
    "TAGNUMBER=Tag number,1650,4,21,0,fill,1,0,3,7\n"
    "TAG=Tag,1660,8,21,NONE,fill,1,0,5,8,1\n"
    "PASSCODE=Pass code,1400,2,30,0,fill,1,0,0,5\n";

// Fixture: a library folder holding one model in two firmware versions, scripted answers for any
// message box, and a controller loaded with the 030700 definition before each test.
class ConfigurationCheck : public testing::Test {
protected:
    void SetUp() override
    {
        // The lists, definition and label files must all be in the folder before setUp loads a
        // definition from it.
        library.lists("[LISTS]\nLI-fill=kept\n");
        library.definition("CK100-P_030700.cfg", kModel);
        library.label("CK100-P_030700_lbls.cfg", ";labels\n");
        library.definition("CK100-P_030800.cfg", std::string(kModel) + "NEWSETTING=New setting,1700,2,21,7,fill,1,0,6,3\n");
        library.label("CK100-P_030800_lbls.cfg", ";labels\n");
        // Tests start on the older firmware; the missing-parameter test switches to 030800 itself.
        setUp("030700");
    }
    // Empties the controller's parameter list when each test ends.
    ~ConfigurationCheck() override { controller.ClearParameters(); }

    void setUp(const std::string& version)
    {
        // Clearing and resetting first means each call starts from an empty parameter set and a
        // fresh device identity.
        controller.ClearParameters();
        controller.Reset();
        controller.device.model = "CK100-P";
        controller.device.typeDesignation = "CK100-P";
        // The version text is built in two-digit groups with colons, e.g. "030800" becomes
        // "03:08:00". A failing ASSERT here returns from this helper only, not from the test.
        controller.device.setVersionText(version.substr(0, 2) + ":" + version.substr(2, 2) + ":" + version.substr(4));
        std::string message;
        ASSERT_TRUE(controller.LoadModelDefinition("CK100-P", "CK100-P", version, message)) << message;
    }
    // Values every parameter holds before a load; none of them is a default.
    void setKnownValues()
    {
        const std::map<std::string, std::int64_t> whole = {{"FLOWRATEDEC", 2}, {"KFACTTOTAL", 2345}, {"KFACTTOTALDEC", 3},
                                                          {"CONTRACTHOUR", 11}, {"COMADDRESS", 7}, {"COMDELAY", 55},
                                                          {"TAGNUMBER", 4242}, {"TOTAL", 123456789}, {"PASSCODE", 0}};
        for (const auto& [name, value] : whole) controller.FindParameter(name)->setValue(value);
        controller.FindParameter("ANALOGRATEMAX")->setFloatValue(12.5f);
        controller.FindParameter("TAG")->setTextValue("NORTH");
    }
    std::string valueText(const std::string& name) const
    {
        // Gives every value as text so parameters of all three kinds compare in one map; floats
        // come out with six decimals from std::to_string, e.g. 12.5 as "12.500000", which the
        // table's Taken float values rely on.
        const Parameter* p = controller.FindParameter(name);
        if (p->isText()) return p->getTextValue();
        if (p->isFloat()) return std::to_string(p->getFloatValue());
        return std::to_string(p->getValue());
    }
    std::map<std::string, std::string> values() const
    {
        // Snapshot of the whole configuration; equal maps before and after a load show that no
        // parameter moved.
        std::map<std::string, std::string> all;
        for (const Parameter* p : controller.parameters) all[p->getName()] = valueText(p->getName());
        return all;
    }
    // The saved file with one value replaced as a hand edit would.
    std::string edited(const std::string& name, const std::string& value)
    {
        std::string text = library.dir.read("full.kvc");
        // The line is found by the writer's layout: the name padded with spaces to 20 characters,
        // then "= ", e.g. "TAG" plus 17 spaces. This depends on full.kvc having been saved just
        // before.
        const std::string key = name + std::string(20 - name.size(), ' ') + "= ";
        const auto at = text.find(key);
        EXPECT_NE(at, std::string::npos) << name;
        const auto end = text.find("\r\n", at);
        // Replaces everything from the end of the key up to the next CRLF, so the rest of the
        // line, the line end and all other lines stay as saved.
        text.replace(at + key.size(), end - at - key.size(), value);
        // Returns the path of edited.kvc.
        return library.dir.write("edited.kvc", text);
    }

    LibraryFolder library;
    testsupport::ScriptedMessages messages;
    DataController controller;
};

// Cut anywhere, the file either is refused, leaving every value as it was, or
// (cut only inside its last empty line) loads every value the whole file holds.
TEST_F(ConfigurationCheck, AFileCutAnywhereIsRefusedOrLoadsWhole)
{
    setKnownValues();
    const std::string full = library.dir.file("full.kvc");
    ASSERT_TRUE(controller.saveConfiguration(full, '='));
    const std::map<std::string, std::string> saved = values();
    const std::string text = library.dir.read("full.kvc");
    const std::string identityEnd = "SERIAL              = " + controller.device.getSerialText() + "\r\n";
    // The writer's text ends with the serial line and then one empty line, i.e. exactly two bytes
    // after the serial line's CRLF; the cut arithmetic below relies on that ending.
    ASSERT_EQ(text.size() - text.rfind(identityEnd), identityEnd.size() + 2) << "the writer ends with the identity";

    // Defaults in memory before the loads, so a load that took anything shows against `before` and
    // one that took everything shows against `saved`.
    for (const Parameter* p : controller.parameters) const_cast<Parameter*>(p)->resetToDefault();
    const std::map<std::string, std::string> before = values();
    int refused = 0;
    // Every proper prefix is tried, from the empty file to all but the last byte; the whole text
    // itself is never loaded in this loop.
    for (std::size_t length = 0; length < text.size(); ++length) {
        SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
        const std::string cut = library.dir.write("cut.kvc", text.substr(0, length));
        std::string message;
        if (!controller.loadConfiguration(cut, false, message)) {
            ++refused;
            // A refused load must leave every value as it was, not part of the file.
            EXPECT_EQ(values(), before);
            // Only cuts well past the start of the identity's ID line are held to the "incomplete"
            // wording; shorter cuts may be refused with another message.
            if (length > text.find("ID  ") + 40) {
                // rfind from position 0 tests that the message begins with this text.
                EXPECT_EQ(message.rfind("The file " + cut + " is incomplete: it lacks ", 0), 0u) << message;
            }
            continue;
        }
        // Only the serial number may be left out: the load never reads it.
        EXPECT_GE(length, text.rfind("SERIAL"));
        // A cut that loads must give every saved value and leave no findings in the load report;
        // the reset below sets up the next cut.
        EXPECT_EQ(values(), saved);
        EXPECT_TRUE(controller.files().lastLoad().empty());
        for (const Parameter* p : controller.parameters) const_cast<Parameter*>(p)->resetToDefault();
    }
    // Of the cuts tried, exactly two load and every other one is refused.
    EXPECT_EQ(refused, static_cast<int>(text.size()) - 2);  // loaded: whole, or all but the serial number

    std::string message;
    // A cut a few bytes before the [OTHERS] header leaves the file without its identity section
    // and ending without a line end, and the message must name both lacks.
    const std::size_t beforeIdentity = text.find("[OTHERS]") - 5;
    ASSERT_FALSE(controller.loadConfiguration(library.dir.write("cut.kvc", text.substr(0, beforeIdentity)), false, message));
    EXPECT_NE(message.find("the device identity at its end ([OTHERS] MODEL, INTERNALID, VERSION)"), std::string::npos)
        << message;
    EXPECT_NE(message.find("the line end of its last line"), std::string::npos) << message;
}

// The shapes a complete file has taken: line ends of another system, no
// trailing empty line, sections and keys in other letter case, an identity
// without the serial number.
TEST_F(ConfigurationCheck, CompleteFilesOfEveryShapeLoad)
{
    setKnownValues();
    ASSERT_TRUE(controller.saveConfiguration(library.dir.file("full.kvc"), '='));
    // The saved file has CRLF line ends; each shape below is derived from this text.
    const std::string crlf = library.dir.read("full.kvc");
    std::string lf;
    for (char c : crlf)
        if (c != '\r') lf += c;
    // Section names and keys in lower case; the values as they were.
    std::string lower;
    // Lower-cases each line up to its first '=' and keeps the rest, so section headers, which hold
    // no '=', are lowered whole while values keep their case, e.g. TAG's "NORTH".
    bool inKey = true;
    for (char c : crlf) {
        if (c == '=') inKey = false;
        if (c == '\n') inKey = true;
        lower += inKey ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    // Cut at the start of the serial line, so the file ends with the line before it, line end
    // included.
    std::string noSerial = crlf.substr(0, crlf.rfind("SERIAL"));
    // "no empty last line" drops the final CRLF of the saved text.
    const std::map<std::string, std::string> files = {
        {"LF line ends", lf},
        {"no empty last line", crlf.substr(0, crlf.size() - 2)},
        {"lower case", lower},
        {"no serial", noSerial},
    };
    const std::map<std::string, std::string> saved = values();
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        for (Parameter* p : controller.parameters) p->resetToDefault();
        std::string message;
        const std::string path = library.dir.write("shape.kvc", text);
        ASSERT_TRUE(controller.loadConfiguration(path, false, message)) << message;
        // Each of these shapes loads with the plain success message and no finding.
        EXPECT_EQ(message, "Loaded configuration from " + path + ".");
        EXPECT_EQ(values(), saved);
    }
}

// One hand-edited value and how the load must treat it: Taken loads the file's value, Default
// finds it unreadable and gives the default, Kept refuses it and leaves the previous value,
// Shortened cuts text to fit.
struct HostileValue {
    const char* name;
    const char* fileText;
    enum Outcome { Taken, Default, Kept, Shortened } outcome;
    const char* value;  // after the load (Taken and Shortened)
};

// gtest finds this by argument-dependent lookup and prints each case as "NAME = text" in test
// output.
void PrintTo(const HostileValue& c, std::ostream* os) { *os << c.name << " = " << c.fileText; }

// Runs AreNamedAndNeverCutDown once for each row of the table, each on a fresh ConfigurationCheck
// fixture.
class HostileValues : public ConfigurationCheck, public testing::WithParamInterface<HostileValue> {};

TEST_P(HostileValues, AreNamedAndNeverCutDown)
{
    const HostileValue& c = GetParam();
    setKnownValues();
    ASSERT_TRUE(controller.saveConfiguration(library.dir.file("full.kvc"), '='));
    const std::string path = edited(c.name, c.fileText);
    // Taken before any sentinel is set, so a Kept case compares against the value setKnownValues
    // gave, which is also what the file holds.
    const std::string kept = valueText(c.name);
    Parameter* p = controller.FindParameter(c.name);
    // Other than the file's value and the default, so that each outcome shows.
    if (c.outcome != HostileValue::Kept) {
        if (p->isText()) p->setTextValue("X");
        else if (p->isFloat()) p->setFloatValue(99.0f);
        else p->setValue(99);
    }

    std::string message;
    ASSERT_TRUE(controller.loadConfiguration(path, false, message)) << message;
    const configcheck::LoadReport& report = controller.files().lastLoad();
    // A finding counts only if its list holds this one parameter with the text exactly as the file
    // had it.
    const auto named = [&](const std::vector<configcheck::Finding>& list) {
        return list.size() == 1 && list[0].name == c.name && list[0].fileText == c.fileText;
    };
    // The message must quote the line as "NAME = text", the same form PrintTo uses.
    const bool quoted = message.find(std::string(c.name) + " = " + c.fileText) != std::string::npos;
    switch (c.outcome) {
    case HostileValue::Taken:
        EXPECT_TRUE(report.empty()) << message;
        EXPECT_EQ(valueText(c.name), c.value);
        break;
    case HostileValue::Default: {
        EXPECT_TRUE(named(report.unreadable)) << message;
        EXPECT_TRUE(quoted) << message;
        // The default is read from a reset copy so the parameter under test keeps what the load
        // gave it; no text parameter has a Default row, so only float and whole defaults are
        // compared.
        Parameter copy = *p;
        copy.resetToDefault();
        EXPECT_EQ(valueText(c.name), p->isFloat() ? std::to_string(copy.getFloatValue()) : std::to_string(copy.getValue()));
        break;
    }
    case HostileValue::Kept:
        EXPECT_TRUE(named(report.refused)) << message;
        EXPECT_TRUE(quoted) << message;
        EXPECT_NE(message.find("(takes "), std::string::npos) << message;
        EXPECT_EQ(valueText(c.name), kept);
        break;
    case HostileValue::Shortened:
        EXPECT_TRUE(named(report.shortened)) << message;
        EXPECT_TRUE(quoted) << message;
        EXPECT_EQ(valueText(c.name), c.value);
        break;
    }
    // Nothing else of the file is named.
    const std::size_t findings =
        report.missing.size() + report.unreadable.size() + report.refused.size() + report.shortened.size();
    // A Taken value adds no finding and every other outcome exactly one, across all four lists.
    EXPECT_EQ(findings, c.outcome == HostileValue::Taken ? 0u : 1u);
}

// Whole values are bounded by the register: FLOWRATEDEC takes 255 but not 257, TAGNUMBER
// 4294967295 but not 4294967296, COMADDRESS 247 but not 0 or 256, CONTRACTHOUR 23 but not 24.
// Negatives wrap, e.g. RUNTIMETEMP -200 becomes 4294967296 - 200 = 4294967096, and TOTAL
// 18446744073709551615 reads back as -1. Floats accept a comma and exponent notation; nan,
// infinities and 1e39 are unreadable, as are whole values with letters, hex, a point, an exponent,
// a plus sign or nothing. TAG past eight characters is cut to eight.
const HostileValue hostileValues[] = {
    {"FLOWRATEDEC", "257", HostileValue::Kept, nullptr},
    {"FLOWRATEDEC", "255", HostileValue::Taken, "255"},
    {"TAGNUMBER", "4294967296", HostileValue::Kept, nullptr},
    {"TAGNUMBER", "4294967295", HostileValue::Taken, "4294967295"},
    // A negative number is the register's two's complement, as far as the register holds it signed.
    {"TAGNUMBER", "-1", HostileValue::Taken, "4294967295"},
    {"TAGNUMBER", "-2147483648", HostileValue::Taken, "2147483648"},
    {"TAGNUMBER", "-2147483649", HostileValue::Kept, nullptr},
    {"FLOWRATEDEC", "-1", HostileValue::Taken, "255"},
    {"FLOWRATEDEC", "-129", HostileValue::Kept, nullptr},
    {"TOTAL", "-1", HostileValue::Taken, "-1"},
    {"TOTAL", "-9223372036854775808", HostileValue::Taken, "-9223372036854775808"},
    {"TOTAL", "-9223372036854775809", HostileValue::Kept, nullptr},
    {"TOTAL", "18446744073709551616", HostileValue::Kept, nullptr},
    {"RUNTIMETEMP", "-200", HostileValue::Taken, "4294967096"},
    {"TAGNUMBER", "99999999999999999999999", HostileValue::Kept, nullptr},
    {"COMADDRESS", "256", HostileValue::Kept, nullptr},
    {"COMADDRESS", "0", HostileValue::Kept, nullptr},
    {"COMADDRESS", "-0", HostileValue::Kept, nullptr},
    {"COMADDRESS", "-129", HostileValue::Kept, nullptr},
    {"COMADDRESS", "247", HostileValue::Taken, "247"},
    {"COMDELAY", "256", HostileValue::Kept, nullptr},  // firmware 03:07:00 takes at most 255
    {"CONTRACTHOUR", "24", HostileValue::Kept, nullptr},
    {"CONTRACTHOUR", "23", HostileValue::Taken, "23"},
    {"RUNTIMETEMP", "4294967096", HostileValue::Taken, "4294967096"},  // -200 °C as the read keeps it
    {"TOTAL", "18446744073709551615", HostileValue::Taken, "-1"},
    {"KFACTTOTAL", "0", HostileValue::Kept, nullptr},
    {"ANALOGRATEMAX", "12.5abc", HostileValue::Default, nullptr},
    {"ANALOGRATEMAX", "nan", HostileValue::Default, nullptr},
    {"ANALOGRATEMAX", "inf", HostileValue::Default, nullptr},
    {"ANALOGRATEMAX", "-inf", HostileValue::Default, nullptr},
    {"ANALOGRATEMAX", "1e39", HostileValue::Default, nullptr},
    {"ANALOGRATEMAX", "-5", HostileValue::Kept, nullptr},  // no sign companion: not below 0
    {"ANALOGRATEMAX", "1.23457e+06", HostileValue::Taken, "1234570.000000"},
    {"ANALOGRATEMAX", "12,5", HostileValue::Taken, "12.500000"},
    {"FLOWRATEDEC", "3abc", HostileValue::Default, nullptr},
    {"FLOWRATEDEC", "0x10", HostileValue::Default, nullptr},
    {"FLOWRATEDEC", "1.5", HostileValue::Default, nullptr},
    {"FLOWRATEDEC", "1e3", HostileValue::Default, nullptr},
    {"FLOWRATEDEC", "+5", HostileValue::Default, nullptr},
    {"FLOWRATEDEC", "", HostileValue::Default, nullptr},
    {"TAG", "ABCDEFGHIJ", HostileValue::Shortened, "ABCDEFGH"},
    {"TAG", "ABCDEFGH", HostileValue::Taken, "ABCDEFGH"},
};

// Instantiates one test per row under the Table prefix, each named by its index.
INSTANTIATE_TEST_SUITE_P(Table, HostileValues, testing::ValuesIn(hostileValues));

// A lower limit that follows another value of the same file.
TEST_F(ConfigurationCheck, AKFactorIsJudgedByTheDecimalsOfTheSameFile)
{
    setKnownValues();
    // The file holds 6 decimals with a K-factor of 5; memory is then put back to 3 and 2345, so
    // only the file's decimals can make 5 too small.
    controller.FindParameter("KFACTTOTALDEC")->setValue(6);
    controller.FindParameter("KFACTTOTAL")->setValue(5);
    ASSERT_TRUE(controller.saveConfiguration(library.dir.file("fine.kvc"), '='));
    controller.FindParameter("KFACTTOTALDEC")->setValue(3);
    controller.FindParameter("KFACTTOTAL")->setValue(2345);
    std::string message;
    ASSERT_TRUE(controller.loadConfiguration(library.dir.file("fine.kvc"), false, message));
    ASSERT_EQ(controller.files().lastLoad().refused.size(), 1u) << message;
    EXPECT_EQ(controller.files().lastLoad().refused[0].name, "KFACTTOTAL");
    // The range in the message is the one for 6 decimals; the refused K-factor keeps 2345 while
    // the decimals still load from the file.
    EXPECT_NE(message.find("KFACTTOTAL = 5 (takes 10 to 4294967295)"), std::string::npos) << message;
    EXPECT_EQ(controller.FindParameter("KFACTTOTAL")->getValue(), 2345);
    EXPECT_EQ(controller.FindParameter("KFACTTOTALDEC")->getValue(), 6);
}

// A file of another firmware: what it does not have takes the default and is
// named before it is written, once.
TEST_F(ConfigurationCheck, ParametersAFileLacksAreNamedBeforeTheWrite)
{
    setKnownValues();
    ASSERT_TRUE(controller.saveConfiguration(library.dir.file("old.kvc"), '='));
    // Switches to 030800, whose definition adds NEWSETTING; the 030700 file saved just before
    // lacks it.
    setUp("030800");
    controller.FindParameter("NEWSETTING")->setValue(3);
    std::string message;
    ASSERT_TRUE(controller.loadConfiguration(library.dir.file("old.kvc"), false, message)) << message;
    EXPECT_NE(message.find("different firmware"), std::string::npos) << message;
    ASSERT_EQ(controller.files().lastLoad().missing.size(), 1u);
    EXPECT_EQ(controller.files().lastLoad().missing[0].name, "NEWSETTING");
    // NEWSETTING was set to 3 beforehand, so 7 shows the load replaced it with the definition's
    // default.
    EXPECT_EQ(controller.FindParameter("NEWSETTING")->getValue(), 7);

    // The first answer, No, makes ConfirmFileDefaults return false and the second, Yes, true; the
    // third call returns true without showing a message, so two are shown in all.
    messages.answerWith({platform::MessageAnswer::No, platform::MessageAnswer::Yes});
    EXPECT_FALSE(controller.ConfirmFileDefaults());
    EXPECT_TRUE(controller.ConfirmFileDefaults());
    EXPECT_TRUE(controller.ConfirmFileDefaults());  // asked once
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, "These parameters are not in the file and take their defaults: NEWSETTING.\r\n"
                                        "Do you want to write these defaults to the device?");

    // The model's default configuration names nothing.
    ASSERT_TRUE(controller.loadDefaultConfiguration());
    // A load of the model defaults leaves an empty report, so no finding carries over from the
    // file load before it.
    EXPECT_TRUE(controller.files().lastLoad().empty());
}

// No file the program writes from any shipped model's values is refused.
TEST(ShippedModels, DefaultsOfEveryModelPassTheLimits)
{
    // Definitions load from the shipped files through this program directory, which is set back to
    // empty at the end.
    platform::setProgramDirectory(simtest::shippedLibrary() + "/..");
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(simtest::shippedLibrary() + "/cfg/dev")) {
        const std::string stem = entry.path().stem().string();
        // Definition files are named MODEL_VERSION.cfg; the stem splits at its last underscore,
        // e.g. a stem ending "_030800" gives version "030800" and version text "03:08:00".
        const auto cut = stem.rfind('_');
        if (entry.path().extension() != ".cfg" || cut == std::string::npos) continue;
        SCOPED_TRACE(stem);
        DataController controller;
        controller.device.model = stem.substr(0, cut);
        controller.device.typeDesignation = stem.substr(0, cut);
        const std::string version = stem.substr(cut + 1);
        controller.device.setVersionText(version.substr(0, 2) + ":" + version.substr(2, 2) + ":" + version.substr(4));
        std::string message;
        ASSERT_TRUE(controller.LoadModelDefinition(controller.device.model, controller.device.typeDesignation, version,
                                                   message))
            << message;
        // Straight after the load each parameter holds its model default, so this checks every
        // default against the limit functions.
        for (Parameter* p : controller.parameters) {
            if (p->isText()) {
                EXPECT_LE(p->getTextValue().size(), limits::textCapacity(*p)) << p->getName();
            } else if (p->isFloat()) {
                EXPECT_TRUE(limits::decimalFits(controller, *p, p->getFloatValue())) << p->getName();
            } else {
                const std::int64_t value = p->getValue();
                // wholeFits takes the sign and the magnitude apart, e.g. -200 as negative with
                // magnitude 200.
                EXPECT_TRUE(limits::wholeFits(controller, *p, value < 0, static_cast<std::uint64_t>(value < 0 ? -value : value)))
                    << p->getName() << " = " << value << " takes " << limits::allowedText(controller, *p);
            }
        }
        controller.ClearParameters();
        ++models;
    }
    // At least ten model files must have been checked, so an empty or misplaced library folder
    // fails the test instead of passing with nothing checked.
    EXPECT_GE(models, 10);
    platform::setProgramDirectory("");
}

}  // namespace
