/*
 * These tests check the state a DataController holds and what its constructor and Reset do to it
 * and to the bound Modbus link. Parameters are put straight into the public list, then the name
 * index is rebuilt so lookups find them. Menu queries keep the list's order, and name lookups
 * match case exactly. Binding to a link, or resetting, leaves the link in standard mode and clears
 * the session mode and the cancel request. The version text stays fixed for the program.
 */
#include "controller/Datacontrollerclass.h"
#include "modbus/HeadlessModbus.h"
#include "platform/ProgramVersion.h"

#include <gtest/gtest.h>

namespace {

// Only name and menu are set, which is all the lookups here read.
Parameter* makeParameter(const std::string& name, int menu)
{
    auto* parameter = new Parameter();
    parameter->name = name;
    parameter->menu = menu;
    return parameter;
}

// Three parameters created out of name order, two of them in menu 11.
void fill(DataController& controller)
{
    controller.parameters = {makeParameter("ZETA", 11), makeParameter("ALPHA", 10), makeParameter("MID", 11)};
    // Assigning the list directly does not update the index, so FindParameter only sees these
    // after this call.
    controller.RebuildParameterIndex();
}

}  // namespace

TEST(DataControllerState, FreshControllerBoundToMasterIsEmptyAndPutsTheMasterInStandardMode)
{
    modbus::HeadlessModbus link;
    // Any mode other than standard shows that the constructor switches the link.
    link.ModThread()->SetCommMode(modbus::ModeKV850);
    DataController controller(&link);
    EXPECT_TRUE(controller.parameters.empty());
    EXPECT_TRUE(controller.ParameterIndex().empty());
    EXPECT_TRUE(controller.labelRules.empty());
    EXPECT_TRUE(controller.choiceLists.empty());
    EXPECT_EQ(controller.GetSessionMode(), SessionMode::smNone);
    EXPECT_FALSE(controller.transfer().cancelRequested());
    EXPECT_EQ(link.ModThread()->CommMode(), modbus::ModeStandard);
}

TEST(DataControllerState, MenusKeepTheOrderOfTheRecordsAndLookupsFollowClearing)
{
    DataController controller;
    fill(controller);
    const auto menu11 = controller.ParametersOfMenu(11);
    ASSERT_EQ(menu11.size(), 2u);
    EXPECT_EQ(menu11[0]->name, "ZETA");
    EXPECT_EQ(menu11[1]->name, "MID");
    EXPECT_TRUE(controller.ParametersOfMenu(12).empty());
    ASSERT_NE(controller.FindParameter("ALPHA"), nullptr);
    // Names are matched case-sensitively: lower-case "alpha" is not found.
    EXPECT_EQ(controller.FindParameter("alpha"), nullptr);

    // Rebuilding an existing index replaces it rather than adding to it: still 3 entries.
    controller.RebuildParameterIndex();
    EXPECT_EQ(controller.ParameterIndex().size(), 3u);

    controller.ClearParameters();
    EXPECT_EQ(controller.FindParameter("ALPHA"), nullptr);
    EXPECT_TRUE(controller.ParametersOfMenu(11).empty());
}

// About, the files' header and the error logs say the version --version, the report and the package say.
TEST(DataControllerState, TheVersionTextIsTheProgramsOneVersion)
{
    DataController controller;
    EXPECT_EQ(controller.BuildVersionText(), "Version: 4.2") << "as stored files have it";
    const std::string version = platform::programVersion();
    // rfind with position 0 checks the prefix, so "4.2" and "4.2.x" both pass.
    EXPECT_TRUE(version == "4.2" || version.rfind("4.2.", 0) == 0) << version;
}

TEST(DataControllerState, ResetKeepsTheMasterAndTheVersionTextAndDropsTheModel)
{
    modbus::HeadlessModbus link;
    DataController controller(&link);
    EXPECT_EQ(controller.BuildVersionText(), "Version: 4.2");
    // Asking twice returns the same text.
    EXPECT_EQ(controller.BuildVersionText(), "Version: 4.2");
    fill(controller);
    controller.SetSessionMode(SessionMode::smDevice);
    controller.transfer().requestCancel();
    link.ModThread()->SetCommMode(modbus::ModeAlternative);

    // Everything set up above differs from a fresh controller, so each check below shows Reset
    // itself changed or kept it.
    controller.Reset();

    EXPECT_EQ(controller.Link(), &link);
    EXPECT_EQ(controller.ToolVersionText(), "Version: 4.2");
    EXPECT_TRUE(controller.parameters.empty());
    EXPECT_EQ(controller.FindParameter("ZETA"), nullptr);
    EXPECT_EQ(controller.GetSessionMode(), SessionMode::smNone);
    EXPECT_FALSE(controller.transfer().cancelRequested());
    EXPECT_EQ(link.ModThread()->CommMode(), modbus::ModeStandard);
}
