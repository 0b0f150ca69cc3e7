// Setting a model up from its definition: which options, menus and parameters
// a designation and a firmware version give.
#include "controller/Datacontrollerclass.h"
#include "controller/ModelFixtures.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

namespace {

// One designation's expected outcome: kept and dropped are parameter names FindParameter must or
// must not find, and menus and absentMenus are titles the device must or must not keep.
struct SetUpCase {
    const char* label;
    const char* model;
    const char* type;
    const char* version;
    int modelCode;
    const char* codeLetter;
    const char* options;  // as setOptions last received them
    const char* description;
    std::set<std::string> kept;
    std::set<std::string> dropped;
    std::set<std::string> menus;
    std::set<std::string> absentMenus;
};

// Names each instantiated case by its label in test output instead of a byte dump of the struct.
void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.label; }

class ModelSetUp : public testing::TestWithParam<SetUpCase> {
protected:
    // The lists file supplies the UNITS and fill choices. S482-P carries every option flag,
    // RALIX24-P only ZL and RALIX38-P none.
    void SetUp() override
    {
        library.lists(fixtures::lists);
        fixtures::addModel(library, "S482-P_030700", fixtures::flowComputer("S482-P", "030700,030701", "EG,EL,TA,TP,ZL,ZU"));
        fixtures::addModel(library, "QLM4620_030910", fixtures::plainModel("QLM4620", "030910", "ZP"));
        fixtures::addModel(library, "RALIX24-P_030600", fixtures::flowComputer("RALIX24-P", "030600", "ZL"));
        fixtures::addModel(library, "RALIX38-P_030600", fixtures::flowComputer("RALIX38-P", "030600", ""));
        fixtures::addModel(library, "T735-A_030500", fixtures::plainModel("Totalizer T735", "030500", ""));
    }
    // Clears the parameters loaded by the test when it ends.
    ~ModelSetUp() override { controller.ClearParameters(); }

    LibraryFolder library;
    testsupport::ScriptedMessages messages;
    DataController controller;
};

// Keeps only the titles, so cases can check menus without knowing their numbers.
std::set<std::string> menuTitles(const Device& device)
{
    std::set<std::string> titles;
    for (const auto& [number, title] : device.menuTitles) titles.insert(title);
    return titles;
}

// Model, type designation and model code are put on the device before loading. A good load gives
// an empty message and shows no dialog.
TEST_P(ModelSetUp, OptionsDecideMenusAndParameters)
{
    const SetUpCase& c = GetParam();
    controller.device.model = c.model;
    controller.device.typeDesignation = c.type;
    controller.device.setModelCode(c.modelCode);
    std::string message;
    ASSERT_TRUE(controller.LoadModelDefinition(c.model, c.type, c.version, message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(controller.device.codeLetter, c.codeLetter);
    EXPECT_EQ(controller.device.options, c.options);
    EXPECT_EQ(controller.device.description, c.description);
    for (const auto& name : c.kept) EXPECT_NE(controller.FindParameter(name), nullptr) << name << " was dropped";
    for (const auto& name : c.dropped) EXPECT_EQ(controller.FindParameter(name), nullptr) << name << " was kept";
    const auto titles = menuTitles(controller.device);
    for (const auto& title : c.menus) EXPECT_TRUE(titles.count(title)) << "menu " << title << " missing";
    for (const auto& title : c.absentMenus) EXPECT_FALSE(titles.count(title)) << "menu " << title << " kept";
    EXPECT_TRUE(messages.shown().empty());
}

// Options come from the designation after the model, and the code letter is the model's first
// letter. For example, "S482-P-EL-TA" gives options "EL-TA" and the description from DESC_EL.
// SHORT is always dropped, as its line has one field fewer. With no options, firmware 030701 drops
// ZUMODE only, while 030700 drops ZUCONTRACT too. QLM4620 drops its menu-0 MFACT0, while the flow
// computer keeps HIDDENFACTOR. RALIX24-P with ZL gets CX joined, losing its Modbus parameters and
// menu, while CH or a model without ZL keeps them.
const SetUpCase setUpCases[] = {
    {"liquid with temperature input", "S482-P", "S482-P-EL-TA", "030700", 0, "S", "EL-TA",
     "Flow computer for liquids",
     {"TARUNTEMP", "ELRUNDENS", "TAUNIT", "ELPRODUCT", "NZLTIME", "COMMODE", "COMADDRESS", "HIDDENFACTOR", "TAG"},
     {"TPRUNTEMP", "EGRUNPRESS", "TPWIRES", "EGGASTYPE", "PRESSUNIT", "LOGMODE", "ZUCONTRACT", "ZUMODE", "PRTCOPIES",
      "SHORT"},
     {"Runtime", "Total", "Temperature", "Formula", "Modbus", "Others"},
     {"Pressure", "Datalogging", "Ticket"}},
    {"gas with PT100", "S482-P", "S482-P-EG-TP", "030700", 0, "S", "EG-TP", "Flow computer for gas",
     {"TPRUNTEMP", "EGRUNPRESS", "TPWIRES", "EGGASTYPE", "PRESSUNIT"},
     {"TARUNTEMP", "ELRUNDENS", "TAUNIT", "ELPRODUCT"},
     {"Pressure", "Temperature", "Formula"},
     {}},
    {"logger and ZU communication", "S482-P", "S482-P-ZL-ZU", "030701", 0, "S", "ZL-ZU", "",
     {"LOGMODE", "ZUCONTRACT", "ZUMODE"},
     {"NZLTIME", "TARUNTEMP", "TPRUNTEMP", "ELRUNDENS", "EGRUNPRESS"},
     {"Datalogging"},
     {"Temperature", "Formula", "Pressure"}},
    {"no options, firmware 03:07:01 drops only ZUMODE", "S482-P", "S482-P", "030701", 0, "S", "", "Flow computer",
     {"ZUCONTRACT", "NZLTIME", "HIDDENFACTOR"},
     {"ZUMODE", "LOGMODE", "TARUNTEMP", "TPRUNTEMP"},
     {"Runtime", "Modbus"},
     {"Datalogging", "Ticket"}},
    {"no options, firmware 03:07:00 drops every ZU parameter", "S482-P", "S482-P", "030700", 0, "S", "",
     "Flow computer", {}, {"ZUMODE", "ZUCONTRACT"}, {}, {}},
    {"model code 263 has a ticket printer", "S482-P", "S482-P", "030700", 263, "S", "", "Flow computer",
     {"PRTCOPIES", "COMADDRESS"},
     {"COMMODE"},
     {},
     {"Ticket"}},
    {"QLM4620 gets ZP; no Pressure menu takes menu 0 with it", "QLM4620", "QLM4620", "030910", 0, "Q", "ZP",
     "Plain model with printer",
     {"PRTHEADER1", "COMADDRESS"},
     {"COMMODE", "MFACT0"},
     {"Ticket", "Modbus"},
     {}},
    {"QLM4620-P-TP-ZP device", "QLM4620-P", "QLM4620-P-TP-ZP", "030910", 0, "Q", "TP-ZP", "Plain model with printer",
     {"PRTHEADER1"},
     {"COMMODE"},
     {"Ticket"},
     {}},
    {"RALIX gets CX joined to its options", "RALIX24-P", "RALIX24-P-ZL", "030600", 0, "R", "ZL-CX", "",
     {"LOGMODE"},
     {"COMADDRESS", "COMMODE", "ZUMODE", "ZUCONTRACT"},
     {"Datalogging"},
     {"Modbus"}},
    {"RALIX with CH keeps its port", "RALIX24-P", "RALIX24-P-CH", "030600", 0, "R", "CH", "Flow computer",
     {"COMADDRESS"},
     {},
     {"Modbus"},
     {}},
    {"RALIX38-P has no CX", "RALIX38-P", "RALIX38-P", "030600", 0, "R", "", "Flow computer",
     {"COMADDRESS"},
     {},
     {"Modbus"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Designations, ModelSetUp, testing::ValuesIn(setUpCases));

// With an empty designation the model text becomes the designation and names the file. The device
// model is then replaced by the definition's ID, and image and brand come from the header.
TEST_F(ModelSetUp, WithoutTypeDesignationTheModelTextIsTheTypeAndTheFileNamesTheModel)
{
    controller.device.model = "T735-A";
    std::string message;
    ASSERT_TRUE(controller.LoadModelDefinition("T735-A", "", "030500", message)) << message;
    EXPECT_EQ(controller.device.codeLetter, "T");
    EXPECT_EQ(controller.device.typeDesignation, "T735-A");
    EXPECT_EQ(controller.device.model, "Totalizer T735");
    EXPECT_EQ(controller.device.image, "plain.png");
    EXPECT_EQ(controller.device.brand, "Fixture Instruments");
}

// TOTALUNIT's fields come from its line: text, register 1050, menu 11, value 1. Its choices are
// the UNITS list split at commas. TAG's eleventh field makes it a text, and its value keeps its
// leading spaces. The one label rule (VAL,2 on TOTALCOMP with value 0) gives "0.00".
TEST_F(ModelSetUp, RecordsCarryTheirLineAndChoices)
{
    std::string message;
    ASSERT_TRUE(controller.LoadModelDefinition("S482-P", "S482-P-EL-TA", "030700", message));
    // The records follow their names' byte order.
    EXPECT_TRUE(std::is_sorted(controller.parameters.begin(), controller.parameters.end(),
                               [](const Parameter* a, const Parameter* b) { return a->name < b->name; }));
    const Parameter* unit = controller.FindParameter("TOTALUNIT");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text, "Total unit");
    EXPECT_EQ(unit->address, 1050);
    EXPECT_EQ(unit->menu, 11);
    EXPECT_EQ(unit->value, 1);
    EXPECT_EQ(unit->getChoices(), (std::vector<std::string>{"l", "m3", "t-kg"}));
    const Parameter* tag = controller.FindParameter("TAG");
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->isText());
    EXPECT_EQ(tag->textValue, "  NONE");
    // "fill" from the lists file keeps its items; other parameters naming it get them.
    EXPECT_EQ(controller.choiceLists.at("fill"), (std::vector<std::string>{"kept"}));
    ASSERT_EQ(controller.labelRules.size(), 1u);
    EXPECT_EQ(controller.FindParameter("TOTALCOMP")->noteText(), "0.00");
}

// A missing definition and a definition without its label file each fail with their own message,
// and neither leaves parameters, choice lists or menus behind.
TEST_F(ModelSetUp, MissingFilesAreReportedAndChangeNothingElse)
{
    std::string message;
    EXPECT_FALSE(controller.LoadModelDefinition("S999-P", "S999-P-EL", "030700", message));
    EXPECT_EQ(message, FileManager::deviceFileNotFound);
    // Writes only the definition, so the second load reaches the missing label file.
    library.definition("S777-P_030700.cfg", fixtures::flowComputer("S777-P", "030700", ""));
    message.clear();
    EXPECT_FALSE(controller.LoadModelDefinition("S777-P", "S777-P", "030700", message));
    EXPECT_EQ(message, FileManager::labelFileNotFound);
    EXPECT_TRUE(controller.parameters.empty());
    EXPECT_TRUE(controller.choiceLists.empty());
    EXPECT_TRUE(controller.device.menuTitles.empty());
}

// "03:07:01" picks the file whose VERSION list holds 030701, and its FLAGS set the option
// booleans. "03:09:99" matches no file, so every flag clears without a message.
TEST_F(ModelSetUp, HeaderGivesTheFlagsOfTheChosenVersion)
{
    controller.device.model = "S482-P";
    controller.device.typeDesignation = "S482-P";
    controller.device.setVersionText("03:07:01");
    controller.LoadModelHeader();
    EXPECT_TRUE(controller.device.optionEG && controller.device.optionEL && controller.device.optionZU);
    EXPECT_FALSE(controller.device.optionZP);
    EXPECT_EQ(controller.fileManager.getId(), "S482-P");

    controller.device.setVersionText("03:09:99");
    controller.LoadModelHeader();
    EXPECT_FALSE(controller.device.optionEG || controller.device.optionEL || controller.device.optionZU);
    EXPECT_TRUE(messages.shown().empty());
}

// A version below 10000 still names a six-digit file.
TEST_F(ModelSetUp, HeaderPadsShortVersionsToSixDigits)
{
    // Version 100 must become the stem "OLD-1_000100", so the header search pads it to six digits.
    fixtures::addModel(library, "OLD-1_000100", fixtures::plainModel("OLD-1", "000100", "ZP"));
    controller.device.model = "OLD-1";
    controller.device.typeDesignation = "OLD-1";
    controller.device.setVersionText("00:01:00");
    ASSERT_EQ(controller.device.version, 100);
    controller.LoadModelHeader();
    EXPECT_TRUE(controller.device.optionZP);
}

}  // namespace

namespace {

// A label naming a parameter the definition lacks is a library fault: said once
// per set-up, while a label on a parameter the options left out stays quiet.
TEST_F(ModelSetUp, MissingLabelTargetIsReportedOncePerSetUp)
{
    // NOSUCH is not in the definition, while LOGMODE is in it but dropped, since the model has no
    // ZL flag.
    fixtures::addModel(library, "S555-P_030700", fixtures::flowComputer("S555-P", "030700", ""),
                       "LBL-A=VAL,0,NOSUCH\nLBL-B=UNIT,0,LOGMODE,seconds\n");
    std::string message;
    ASSERT_TRUE(controller.LoadModelDefinition("S555-P", "S555-P", "030700", message));
    // Computing notes again after the load adds no second message for the same set-up.
    controller.ComputeNotes();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Param not found:0\r\nIndex: \r\nID: NOSUCH\r\nType: VAL");
    // After Reset, the next load reports the same missing target again, taking the count to two.
    controller.Reset();
    ASSERT_TRUE(controller.LoadModelDefinition("S555-P", "S555-P", "030700", message));
    EXPECT_EQ(messages.shown().size(), 2u);
}

}  // namespace

// A register beyond 65535 would land on another parameter's register: the model is not set up at all.
TEST_F(ModelSetUp, ALineWhoseRegisterCannotBeIsRefusedByFileAndLine)
{
    std::string content = fixtures::plainModel("X100-P", "030500", "");
    content += "WRAPPED=Wrapped,66536,2,21,0,fill,1,0,2,1\n";
    fixtures::addModel(library, "X100-P_030500", content);
    std::string message;
    EXPECT_FALSE(controller.LoadModelDefinition("X100-P", "X100-P", "030500", message));
    EXPECT_EQ(message, library.devFolder() + "X100-P_030500.cfg line 19: WRAPPED: register 66536 is outside 0..65535.");
    EXPECT_TRUE(controller.parameters.empty());
}
