// The window driver does what a person does, and no more: the focus moves by
// click and Tab, keys reach the focused control one at a time, the tree
// changes pages and the tool bar's Save reaches the file.
#include "OfflineSession.h"
#include "MainWindowSuite.h"
#include "pages/Tabviewclass.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class WindowDriverTest : public apptest::MainWindowSuite {
protected:
    void SetUp() override { ASSERT_TRUE(apptest::openOffline(*window, "S482-P")); }
    void TearDown() override { apptest::leaveOffline(*window); }
};

TEST_F(WindowDriverTest, FocusesByClickAndTabAndTypesIntoTheFocusedEdit)
{
    testsupport::WindowDriver person(*window);
    ASSERT_TRUE(person.openPage("Flow Rate"));
    EXPECT_EQ(person.shownPage()->caption(), "Flow Rate");

    QWidget* cutOff = person.control("FLOWRATECUTOFF");
    ASSERT_NE(qobject_cast<QLineEdit*>(cutOff), nullptr);
    person.click(cutOff);
    EXPECT_EQ(person.focused(), cutOff);
    person.retype(QStringLiteral("123"));
    EXPECT_EQ(person.shows("FLOWRATECUTOFF"), "123");

    person.tab();
    EXPECT_NE(person.focused(), cutOff);
    EXPECT_EQ(window->dataController.FindParameter("FLOWRATECUTOFF")->value, 123);
    EXPECT_TRUE(person.tabTo(cutOff));

    // A key the edit refuses never shows.
    person.type(QStringLiteral("x"));
    EXPECT_EQ(person.shows("FLOWRATECUTOFF"), "123");
}

TEST_F(WindowDriverTest, ClicksChoicesChangesPagesAndSavesFromTheToolBar)
{
    testsupport::WindowDriver person(*window);
    ASSERT_TRUE(person.openPageOf("COMPARITY"));
    EXPECT_EQ(person.shownPage()->caption(), "Modbus");
    person.click(person.choice("COMPARITY", 2));
    EXPECT_EQ(person.checkedChoice("COMPARITY"), 2);
    EXPECT_EQ(window->dataController.FindParameter("COMPARITY")->value, 2);

    QWidget* address = person.control("COMADDRESS");
    person.click(address);
    person.retype(QStringLiteral("17"));
    // Leaving by the tree: the page changes and the edit was left.
    ASSERT_TRUE(person.openPage("Total"));
    EXPECT_EQ(window->dataController.FindParameter("COMADDRESS")->value, 17);

    const std::string file = program->folder.file("driver.kvc");
    ASSERT_TRUE(person.save(file));
    EXPECT_NE(program->folder.read("driver.kvc").find("COMADDRESS          = 17\r\n"), std::string::npos);
    EXPECT_EQ(person.messages.shown().back().text, "Saved configuration.");
}

}  // namespace
