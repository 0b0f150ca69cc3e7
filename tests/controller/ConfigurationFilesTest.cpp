// Configuration files: what a save writes, what a load accepts and refuses, and
// that every kind of value comes back as it was saved.
#include "controller/ConfigurationText.h"
#include "controller/Datacontrollerclass.h"
#include "definitions/LibraryFolder.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string model(const std::string& id, const std::string& menus)
{
    return ";fixture\nID=" + id + ";\nVERSION=030700,030800;\nIMAGE=cf.png;\nFLAGS=;\nDESC=Configured;\n"
           "BRAND=Fixture Instruments;\n[MENUS]\n" + menus +
           "[PARAMETERS]\n"
           "TOTAL=Total,1000,8,10,0,fill,0,0,0,14\n"
           "RUNTIMETEMP=Temperature,1004,2,10,0,fill,0,0,1,6\n"
           "KFACTOR=K-factor,1010,4,21,1,fill,1,1,0,8\n"
           "SPAN=Span,1012,4,21,100,fill,1,1,1,8\n"
           "TAG=Tag,1055,16,21,NONE,fill,1,0,2,16,1\n"
           "COMADDRESS=Modbus address,1300,1,21,1,fill,1,0,3,3\n"
           "PASSCODE=Pass code,1400,2,30,0,fill,1,0,0,5\n"
           "UNLISTED=Kept off the pages,0,2,0,5,fill,1,0,0,5\n";
}

class ConfigurationFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // Every parameter line names the list "fill", so the lists file must define it for the
        // definitions to load.
        library.lists("[LISTS]\nLI-fill=kept\n");
        // CF100-P has an Others menu and CF200-P does not; the two save tests depend on that
        // difference.
        library.definition("CF100-P_030700.cfg", model("CF100-P", "10=Runtime\n21=Modbus\n30=Others\n"));
        library.label("CF100-P_030700_lbls.cfg", ";labels\n");
        library.definition("CF200-P_030700.cfg", model("CF200-P", "10=Runtime\n21=Modbus\n"));
        library.label("CF200-P_030700_lbls.cfg", ";labels\n");
    }
    // Runs in the destructor body, before any member is destroyed.
    ~ConfigurationFiles() override { controller.ClearParameters(); }

    // The definition is always loaded at 030700, the only one in the folder. `version` only sets
    // the version text the device reports. A failed ASSERT here ends this helper, not the calling
    // test.
    void setUp(DataController& target, const std::string& name, const std::string& type, const std::string& version)
    {
        target.device.model = name;
        target.device.typeDesignation = type;
        target.device.setVersionText(version);
        std::string message;
        ASSERT_TRUE(target.LoadModelDefinition(name, type, "030700", message)) << message;
    }
    // Records a failure naming the parameter when it is not found.
    Parameter& parameter(DataController& target, const std::string& name)
    {
        Parameter* found = target.FindParameter(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    std::string file(const std::string& name) const { return library.dir.file(name); }

    LibraryFolder library;
    testsupport::ScriptedMessages messages;
    DataController controller;
};

TEST(ConfigurationText, FloatsAreWrittenInFixedNotationThatReadsBackExactly)
{
    // The values cover zero, tiny values down to the smallest normal float, 3.4e38 (which needs 39
    // digits without an exponent), a negative, and 16777217, which a float holds as 16777216.
    const float values[] = {0.0f, 1.5f, 100.0f, 0.001f, 1e-05f, 1234.5678f, 1.2345678e6f, 3.4e38f,
                            -2.5e-7f, 16777217.0f, std::numeric_limits<float>::min(), 0.1f};
    for (float value : values) {
        const std::string text = configtext::floatText(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // Equality is exact, so each text must read back to the very same float.
        EXPECT_EQ(configtext::parseFloat(text), value) << text;
    }
    // The nearest float to 1234.5678 is 1234.56774902…, and the text shows that value's own digits
    // rounded, not the literal as typed.
    EXPECT_EQ(configtext::floatText(1234.5678f), "1234.5677");
    EXPECT_EQ(configtext::floatText(1.5f), "1.5");
}

TEST(ConfigurationText, OlderSpellingsOfNumbersStillRead)
{
    // Exponent forms and a comma as decimal point are still read. NaN, infinity, "1e39" (beyond
    // the float range), hexadecimal and trailing text give no value.
    EXPECT_EQ(configtext::parseFloat("1.23457e+06"), 1234570.0f);
    EXPECT_EQ(configtext::parseFloat("1e-05"), 1e-05f);
    EXPECT_EQ(configtext::parseFloat("12,5"), 12.5f);
    EXPECT_EQ(configtext::parseFloat("-0.25"), -0.25f);
    EXPECT_EQ(configtext::parseFloat("+3"), 3.0f);
    for (const char* unreadable : {"abc", "", "12.5abc", "nan", "inf", "-inf", "1e39", "0x10", "1.5.2"})
        EXPECT_EQ(configtext::parseFloat(unreadable), std::nullopt) << unreadable;

    // `readable` says whether parseWhole returns a value at all. The other fields are what that
    // value must hold.
    struct IntegerCase {
        const char* text;
        bool readable;
        bool negative = false;
        std::uint64_t magnitude = 0;
        bool tooLarge = false;
    };
    // 18446744073709551616 is one past the largest uint64, so it reads but is flagged too large,
    // and its magnitude is not checked. Unlike parseFloat, a leading '+' is refused.
    const IntegerCase cases[] = {
        {"0", true},
        {"-7", true, true, 7},
        {"4294967096", true, false, 4294967096ULL},
        {"18446744073709551615", true, false, std::numeric_limits<std::uint64_t>::max()},
        {"-9223372036854775808", true, true, 9223372036854775808ULL},
        {"18446744073709551616", true, false, std::numeric_limits<std::uint64_t>::max(), true},
        {"-", false},
        {"", false},
        {"12a", false},
        {"+5", false},
        {"1.5", false},
        {"1e3", false},
        {"0x10", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto whole = configtext::parseWhole(c.text);
        ASSERT_EQ(whole.has_value(), c.readable);
        if (!whole) continue;
        EXPECT_EQ(whole->negative, c.negative);
        EXPECT_EQ(whole->tooLarge, c.tooLarge);
        if (!c.tooLarge) {
            EXPECT_EQ(whole->magnitude, c.magnitude);
        }
    }
}

TEST(ConfigurationText, KeyLinesArePaddedAndCsvFieldsQuotedWhenNeeded)
{
    // The key is padded to 20 columns, then come the separator and one space: "UNIT" gets 16
    // spaces. A longer key gets no padding.
    EXPECT_EQ(configtext::keyLine("UNIT", '=', "3"), "UNIT                = 3");
    EXPECT_EQ(configtext::keyLine("A_VERY_LONG_KEY_NAME_X", '\t', "v"), "A_VERY_LONG_KEY_NAME_X\t v");
    EXPECT_EQ(configtext::keyLine("TAG", ';', "plain"), "TAG                 ; plain");
    // With ';' the line is CSV, so a value holding ';' or '"' is quoted with inner quotes doubled,
    // and the space after the separator moves inside the quotes. '=' leaves the same value
    // unquoted.
    EXPECT_EQ(configtext::keyLine("TAG", ';', "a;b \"c\""), "TAG                 ;\" a;b \"\"c\"\"\"");
    EXPECT_EQ(configtext::keyLine("TAG", '=', "a;b"), "TAG                 = a;b");
    // A device's text with a line break stays one row of the CSV; the text export shows it as it stands.
    EXPECT_EQ(configtext::keyLine("TAG", ';', "two\r\nlines"), "TAG                 ;\" two\r\nlines\"");
    EXPECT_EQ(configtext::keyLine("TAG", '\t', "two\nlines"), "TAG                 \t two\nlines");
}

TEST_F(ConfigurationFiles, SaveWritesTheLayoutWithCrLfAndIdentityInsideOthers)
{
    setUp(controller, "CF100-P", "CF100-P", "03:07:00");
    controller.device.companyName = "Acme";
    controller.device.setSerialNumber(1234);
    ASSERT_TRUE(controller.saveConfiguration(file("a.kvc"), '='));
    const std::string text = library.dir.read("a.kvc");
    // The header starts the file with the company name, an empty device location and the tool's
    // version text.
    EXPECT_EQ(text.rfind("Company name        = Acme\r\nDevice location     = \r\nTool                = Version: ", 0), 0u)
        << text;
    // The model ID joins model name and definition version with '_', and a blank line separates
    // each section.
    EXPECT_NE(text.find("\r\n\r\n[MODEL]\r\nID                  = CF100-P_030700\r\n\r\n[RUNTIME]\r\n"), std::string::npos);
    // PASSCODE sits in Others, and the identity lines follow it in the same section. The serial
    // number is padded to seven digits: 1234 becomes 0001234.
    EXPECT_NE(text.find("[OTHERS]\r\nPASSCODE            = 0\r\nMODEL               = CF100-P\r\n"
                        "INTERNALID          = CF100-P\r\nVERSION             = 03:07:00\r\n"
                        "SERIAL              = 0001234\r\n\r\n"),
              std::string::npos)
        << text;
    // find and rfind agree only when [OTHERS] occurs exactly once.
    EXPECT_EQ(text.find("[OTHERS]"), text.rfind("[OTHERS]"));
    EXPECT_EQ(text.find("UNLISTED"), std::string::npos);
    std::size_t bareLf = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++bareLf;
    EXPECT_EQ(bareLf, 0u);
}

TEST_F(ConfigurationFiles, ModelWithoutOthersMenuGetsItsOwnOthersSection)
{
    setUp(controller, "CF200-P", "CF200-P", "03:07:00");
    ASSERT_TRUE(controller.saveConfiguration(file("b.kvc"), '='));
    const std::string text = library.dir.read("b.kvc");
    // Without an Others menu the identity still gets an [OTHERS] section, holding the identity
    // lines alone.
    EXPECT_NE(text.find("[OTHERS]\r\nMODEL               = CF200-P\r\n"), std::string::npos) << text;
}

// Saved and loaded under the given locale: every kind and its edges come back unchanged.
void roundTrip(const std::string& path, DataController& controller, const char* locale)
{
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // GTEST_SKIP here returns from this helper and marks the calling test skipped when the locale
    // is not installed.
    if (std::setlocale(LC_ALL, locale) == nullptr) GTEST_SKIP() << locale << " is not installed";
    struct Value {
        const char* name;
        std::int64_t integer;
        float real;
        const char* text;
    };
    // Each entry sets one kind: large integers, an ordinary integer, two floats, and text
    // containing ';', '"' and '=', which the file format itself uses.
    const Value values[] = {
        {"TOTAL", std::numeric_limits<std::int64_t>::max(), 0, nullptr},
        {"RUNTIMETEMP", 4294967096LL, 0, nullptr},
        {"COMADDRESS", 247, 0, nullptr},
        {"KFACTOR", 0, 1234.5678f, nullptr},
        {"SPAN", 0, 1.2345678e6f, nullptr},
        {"TAG", 0, 0, "L7; \"north\" = t"},
    };
    for (const auto& v : values) {
        Parameter* p = controller.FindParameter(v.name);
        ASSERT_NE(p, nullptr);
        if (v.text != nullptr) p->setTextValue(v.text);
        else if (p->isFloat()) p->setFloatValue(v.real);
        else p->setValue(v.integer);
    }
    ASSERT_TRUE(controller.saveConfiguration(path, '='));
    // Disturb every value so the load must really set it.
    for (Parameter* p : controller.parameters) {
        p->setValue(11);
        p->setFloatValue(11.0f);
        p->setTextValue("x");
    }
    std::string message;
    ASSERT_TRUE(controller.loadConfiguration(path, false, message)) << message;
    // Only the plain success sentence is expected, with no warning added.
    EXPECT_EQ(message, "Loaded configuration from " + path + ".");
    for (const auto& v : values) {
        const Parameter* p = controller.FindParameter(v.name);
        if (v.text != nullptr) EXPECT_EQ(p->getTextValue(), v.text) << v.name;
        else if (p->isFloat()) EXPECT_EQ(p->getFloatValue(), v.real) << v.name;
        else EXPECT_EQ(p->getValue(), v.integer) << v.name;
    }
    // The caller's locale comes back so later tests run under it.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(ConfigurationFiles, EveryKindSurvivesSaveAndLoad)
{
    setUp(controller, "CF100-P", "CF100-P", "03:07:00");
    roundTrip(file("round.kvc"), controller, "C");
}

TEST_F(ConfigurationFiles, EveryKindSurvivesSaveAndLoadUnderACommaLocale)
{
    setUp(controller, "CF100-P", "CF100-P", "03:07:00");
    // de_DE uses a comma as decimal point, so this checks that saving and loading floats does not
    // follow the locale.
    roundTrip(file("round.kvc"), controller, "de_DE.UTF-8");
}

TEST_F(ConfigurationFiles, FilesOfEarlierVersionsWithExponentFloatsLoad)
{
    setUp(controller, "CF100-P", "CF100-P", "03:07:00");
    // The file mixes old spellings: an exponent float, a comma decimal, padded text, the same key
    // twice in different case, and an unreadable integer; PASSCODE is left out.
    const std::string path = library.dir.write(
        "old.kvc",
        "Company name        = \r\n\r\n[MODEL]\r\nID                  = CF100-P_030700\r\n\r\n"
        "[MODBUS]\r\nKFACTOR             = 1.23457e+06\r\nSPAN                = 12,5\r\n"
        "TAG                 =   padded  \r\ncomaddress=3\r\nCOMADDRESS = 9\r\n"
        "[RUNTIME]\r\nTOTAL = 4294967296\r\nRUNTIMETEMP = junk\r\n"
        "[OTHERS]\r\nMODEL = CF100-P\r\nINTERNALID = CF100-P\r\nVERSION = 03:07:00\r\n");
    std::string message;
    ASSERT_TRUE(controller.loadConfiguration(path, false, message)) << message;
    EXPECT_EQ(parameter(controller, "KFACTOR").getFloatValue(), 1234570.0f);
    EXPECT_EQ(parameter(controller, "SPAN").getFloatValue(), 12.5f);
    EXPECT_EQ(parameter(controller, "TAG").getTextValue(), "padded");
    // The lower-case key matches COMADDRESS, and the later "COMADDRESS = 9" is ignored.
    EXPECT_EQ(parameter(controller, "COMADDRESS").getValue(), 3);  // the first occurrence counts
    EXPECT_EQ(parameter(controller, "TOTAL").getValue(), 4294967296LL);
    EXPECT_EQ(parameter(controller, "RUNTIMETEMP").getValue(), 0);  // unreadable: its default
    EXPECT_EQ(parameter(controller, "PASSCODE").getValue(), 0);      // missing: its default
    // Neither goes by without a word.
    EXPECT_NE(message.find("could not be read and show their defaults; a write leaves the device's own values for "
                           "them: RUNTIMETEMP = junk."),
              std::string::npos)
        << message;
    // PASSCODE is missing rather than unreadable, so it is listed here and not in the message
    // quoted above.
    ASSERT_EQ(controller.files().lastLoad().missing.size(), 1u);
    EXPECT_EQ(controller.files().lastLoad().missing[0].name, "PASSCODE");
}

struct LoadCase {
    const char* label;
    const char* fileId;        // "" leaves the MODEL section out
    const char* path;          // file name the load is given
    const char* setUpModel;    // "" = no model set up
    bool isDefault;
    bool result;
    const char* message;       // "@" stands for "Loaded configuration from <path>."
    bool valuesLoaded;
};

// Gives gtest the case's label to print in place of the raw struct bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.label; }

// Each table row runs with a fresh fixture, so the same model files are in the folder for every
// case.
class LoadDecision : public ConfigurationFiles, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadDecision, DecidesByTheFilesModelAndVersion)
{
    const LoadCase& c = GetParam();
    std::string content = "Company name = x\r\n";
    // An empty fileId leaves the MODEL section out, giving the "no ID" case. INTERNALID differs
    // from the model name so a taken identity can be seen.
    if (*c.fileId != '\0') content += std::string("[MODEL]\r\nID = ") + c.fileId + "\r\n";
    content += "[MODBUS]\r\nCOMADDRESS = 42\r\n[OTHERS]\r\nMODEL = CF100-P\r\nINTERNALID = CF100-P-X\r\nVERSION = 03:07:00\r\n";
    const std::string path = library.dir.write(c.path, content);
    if (*c.setUpModel != '\0') setUp(controller, c.setUpModel, c.setUpModel, "03:07:00");
    const std::string identityBefore = controller.device.typeDesignation;

    std::string message;
    EXPECT_EQ(controller.loadConfiguration(path, c.isDefault, message), c.result);
    std::string expected = c.message;
    // '@' becomes the success sentence, and the rest of the text is appended: "@ Configuration…"
    // becomes "Loaded configuration from <path>. Configuration…".
    if (expected.front() == '@') expected = "Loaded configuration from " + path + "." + expected.substr(1);
    EXPECT_EQ(message, expected);
    const Parameter* address = controller.FindParameter("COMADDRESS");
    if (c.valuesLoaded) {
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->getValue(), 42);
    } else if (address != nullptr) {
        EXPECT_EQ(address->getValue(), 1);
    }
    // A model set up beforehand keeps its identity; without one the file's identity is taken.
    if (*c.setUpModel != '\0') {
        EXPECT_EQ(controller.device.typeDesignation, identityBefore);
    } else if (c.result) {
        EXPECT_EQ(controller.device.typeDesignation, "CF100-P-X");
    }
}

// From the table: the path must contain ".kvc" or ".ini" in lower case anywhere, and the MODEL ID
// is required. Another model's file is refused unless loaded as the default. Other versions of the
// same model load.
const LoadCase loadCases[] = {
    {"no .kvc or .ini in the path", "CF100-P_030700", "a.cfg", "CF100-P", false, false,
     "Not a valid configuration file.", false},
    {".ini anywhere in the path passes", "CF100-P_030700", "settings.ini.bak", "CF100-P", false, true, "@", true},
    {"upper-case extension is not taken", "CF100-P_030700", "a.KVC", "CF100-P", false, false,
     "Not a valid configuration file.", false},
    {"no ID", "", "a.kvc", "CF100-P", false, false, "Not a valid configuration file.", false},
    {"same key", "CF100-P_030700", "a.kvc", "CF100-P", false, true, "@", true},
    {"any version of the model", "CF100-P_000000", "a.kvc", "CF100-P", false, true, "@", true},
    {"other firmware", "CF100-P_030800", "a.kvc", "CF100-P", false, true,
     "@ Configuration is valid for a different firmware version. Please check loaded values.", true},
    {"other model", "CF200-P_030700", "a.kvc", "CF100-P", false, false, "Selected file is not valid for this model.",
     false},
    {"default flag takes another model's file", "CF200-P_030700", "a.kvc", "CF100-P", true, true, "@", true},
    {"no model: set up from the file", "CF100-P_030700", "a.kvc", "", false, true, "@", true},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadDecision, testing::ValuesIn(loadCases));

TEST_F(ConfigurationFiles, LoadThatCannotSetUpItsModelFails)
{
    // No definition named NOPE exists in the folder, so the model cannot be set up.
    const std::string path = library.dir.write(
        "unknown.kvc", "[MODEL]\r\nID = NOPE_030700\r\n[OTHERS]\r\nMODEL = NOPE\r\nINTERNALID = NOPE\r\nVERSION = 03:07:00\r\n");
    std::string message;
    EXPECT_FALSE(controller.loadConfiguration(path, false, message));
    EXPECT_NE(message, "");
    EXPECT_EQ(message.find("Loaded"), std::string::npos) << message;
}

TEST_F(ConfigurationFiles, DefaultConfigurationIsCreatedFromDefaultsKeepingThePassCode)
{
    setUp(controller, "CF100-P", "CF100-P", "03:07:00");
    parameter(controller, "PASSCODE").setValue(4711);
    parameter(controller, "COMADDRESS").setValue(17);
    const std::string path = controller.defaultConfigurationPath();
    // The default file lives in the library folder, named after model and definition version with
    // "_dft.ini".
    EXPECT_EQ(path, library.dir.file("CF100-P_030700_dft.ini"));
    ASSERT_FALSE(std::filesystem::exists(path));
    // With no file yet, loading creates it from the definition's defaults: COMADDRESS goes back to
    // 1, while the pass code just set survives.
    ASSERT_TRUE(controller.loadDefaultConfiguration());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(parameter(controller, "COMADDRESS").getValue(), 1);
    EXPECT_EQ(parameter(controller, "PASSCODE").getValue(), 4711);

    // Per model: a saved default comes back for this model only.
    parameter(controller, "COMADDRESS").setValue(23);
    ASSERT_TRUE(controller.saveDefaultConfiguration());
    parameter(controller, "COMADDRESS").setValue(5);
    ASSERT_TRUE(controller.loadDefaultConfiguration());
    EXPECT_EQ(parameter(controller, "COMADDRESS").getValue(), 23);

    // A second model loads its own default file, so CF100-P's saved 23 does not reach it.
    DataController other;
    setUp(other, "CF200-P", "CF200-P", "03:07:00");
    ASSERT_TRUE(other.loadDefaultConfiguration());
    EXPECT_EQ(parameter(other, "COMADDRESS").getValue(), 1);
    other.ClearParameters();
}

TEST_F(ConfigurationFiles, DefaultConfigurationDoesNotRenameTheConnectedDevice)
{
    // Both controllers are CF100-P with different type designations, so they share one default
    // file.
    setUp(controller, "CF100-P", "CF100-P-EL", "03:07:00");
    ASSERT_TRUE(controller.saveDefaultConfiguration());
    DataController second;
    setUp(second, "CF100-P", "CF100-P-TP", "03:07:00");
    ASSERT_TRUE(second.loadDefaultConfiguration());
    EXPECT_EQ(second.device.typeDesignation, "CF100-P-TP");
    second.ClearParameters();
}

TEST_F(ConfigurationFiles, AFailedSaveKeepsTheOldFileWhole)
{
    setUp(controller, "CF100-P", "CF100-P", "03:07:00");
    // A name the file system takes, but with no room for the file written beside it.
    const std::string longName = std::string(250, 'n') + ".kvc";
    const std::string kept = library.dir.write(longName, "old content\r\n");
    EXPECT_FALSE(controller.saveConfiguration(kept, '='));
    EXPECT_EQ(library.dir.read(longName), "old content\r\n");

    // A folder the user may not write to (root may write anywhere).
    if (::geteuid() == 0) return;
    const std::string path = library.dir.write("locked/site.kvc", "old content\r\n");
    ::chmod(library.dir.file("locked").c_str(), 0555);
    EXPECT_FALSE(controller.saveConfiguration(path, '='));
    ::chmod(library.dir.file("locked").c_str(), 0755);
    EXPECT_EQ(library.dir.read("locked/site.kvc"), "old content\r\n");
}

}  // namespace
