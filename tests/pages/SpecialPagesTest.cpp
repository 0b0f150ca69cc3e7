// The device, data-logging and linearization pages and the command buttons.
#include "PageFixture.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimeEdit>

#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using pagetest::PageFixture;
using pagetest::ParameterRow;

// Adds one row per device setting, indexed 0 to 7 in the given menu. The fifth field is the stored
// value, as the tests show: KEYLOCK 1 selects "Locked", TAGNUMBER 42 shows as "0000042", NZLTIME
// 93000 reads as 09:30:00 and NZLDATE 50102 reads as 2005-01-02.
void addDeviceInfo(PageFixture& fixture, int menu = 22)
{
    fixture.add({"UNITTYPE", menu, 0});
    fixture.add({"SWVERSION", menu, 1});
    fixture.add({"SERIALNO", menu, 2});
    fixture.add({"KEYLOCK", menu, 3, 1, 1, {"Unlocked", "Locked"}});
    fixture.add({"TAGNUMBER", menu, 4, 1, 42});
    fixture.add({"NZLTIME", menu, 5, 1, 93000});
    fixture.add({"NZLDATE", menu, 6, 1, 50102});
    fixture.add({"BACKLIGHTTIME", menu, 7, 1, 30});
}

TEST(DevicePage, ShowsIdentityClockAndValues)
{
    PageFixture fixture;
    Device& device = fixture.controller.device;
    device.typeDesignation = "T263-P-ZP";
    device.model = "T263-P";
    device.codeLetter = "T";
    device.setVersion(30900);
    device.setSerialNumber(1234);
    addDeviceInfo(fixture);
    TabView& page = fixture.page("Device Info", 22, SessionMode::smOffline);
    // The eight rows from addDeviceInfo each get their own group box, and every box spans the full
    // page width.
    EXPECT_EQ(page.boxes().size(), 8u);
    for (QGroupBox* box : page.boxes()) EXPECT_EQ(box->width(), TabView::kFullWidth);
    auto* unitType = page.findChild<QLineEdit*>("UNITTYPE");
    EXPECT_FALSE(unitType->isEnabled());
    // The unit type is a read-only field that shows the device's display name, not the raw
    // typeDesignation.
    EXPECT_EQ(unitType->text().toStdString(), device.getDisplayName());
    // Version 30900 is shown as three two-digit groups, 03:09:00.
    EXPECT_EQ(page.findChild<QLineEdit*>("SWVERSION")->text(), "03:09:00");
    // The serial number is zero-padded to seven digits: 1234 becomes "0001234".
    EXPECT_EQ(page.findChild<QLineEdit*>("SERIALNO")->text(), "0001234");
    EXPECT_TRUE(page.findChildren<QRadioButton*>("KEYLOCK")[1]->isChecked());
    EXPECT_EQ(page.findChild<QLineEdit*>("TAGNUMBER")->text(), "0000042");
    EXPECT_EQ(page.findChild<QLineEdit*>("BACKLIGHTTIME")->text(), "30");
    ASSERT_NE(page.timePicker(), nullptr);
    // NZLTIME is read as hhmmss, so 93000 becomes 09:30:00.
    EXPECT_EQ(page.timePicker()->time(), QTime(9, 30, 0));
    EXPECT_EQ(page.timePicker()->displayFormat(), "HH:mm:ss");
    ASSERT_NE(page.datePicker(), nullptr);
    // NZLDATE is read as yymmdd with years in 2000 to 2099, so 50102 becomes 05-01-02, that is
    // 2005-01-02.
    EXPECT_EQ(page.datePicker()->date(), QDate(2005, 1, 2));
    EXPECT_EQ(page.datePicker()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(page.datePicker()->maximumDate(), QDate(2099, 12, 31));
    // Offline the device clock is shown but cannot be written.
    for (const char* name : {"btnTimeDevCurr", "btnTimeDevOth", "btnDateDevCurr", "btnDateDevCust"}) {
        auto* button = page.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    EXPECT_FALSE(page.timePicker()->isEnabled());
    EXPECT_FALSE(page.datePicker()->isEnabled());
    // Offline, the page has no restart or shelf button at all; they are not just disabled.
    EXPECT_EQ(page.findChild<QPushButton*>("btnRestartUnit"), nullptr);
    EXPECT_EQ(page.findChild<QPushButton*>("btnShelf"), nullptr);
}

TEST(DevicePage, DeviceSessionAddsItsButtonsOnceAndKeepsThemThroughRebuilds)
{
    PageFixture fixture;
    Device& device = fixture.controller.device;
    device.codeLetter = "T";
    device.setVersion(30800);
    addDeviceInfo(fixture);
    TabView& page = fixture.page("Device Info", 22, SessionMode::smDevice);
    // Opening the page in a device session adds the device buttons and records this in a flag.
    EXPECT_TRUE(page.deviceButtonsAdded());
    EXPECT_TRUE(page.timePicker()->isEnabled());
    EXPECT_TRUE(page.findChild<QPushButton*>("btnTimeDevCurr")->isEnabled());
    for (const char* name : {"btnRestartUnit", "btnFactoryReset", "btnShelf"}) {
        ASSERT_NE(page.findChild<QPushButton*>(name), nullptr) << name;
        EXPECT_TRUE(page.findChild<QPushButton*>(name)->isVisibleTo(&page)) << name;
    }
    // The device pages are built anew on every refresh; the buttons stay single.
    page.UpdatePageValues();
    // Two refreshes in a row would add each button again if the flag were not kept; the counts
    // below prove each button is still there exactly once.
    page.UpdatePageValues();
    EXPECT_EQ(page.findChildren<QPushButton*>("btnRestartUnit").size(), 1);
    EXPECT_EQ(page.findChildren<QPushButton*>("btnShelf").size(), 1);
}

TEST(DevicePage, ClockValuesThatAreNoDateOrTimeStillBuildThePage)
{
    PageFixture fixture;
    // 256199 would be 25:61:99, which is no time, so the picker falls back to 00:00 instead of
    // failing.
    fixture.add({"NZLTIME", 22, 0, 1, 256199});
    // 241399 would have month 13, so the date picker falls back to today's date.
    fixture.add({"NZLDATE", 22, 1, 1, 241399});
    fixture.add({"AFTER", 22, 2, 1, 5});
    TabView& page = fixture.page("Device Info", 22, SessionMode::smOffline);
    EXPECT_EQ(page.timePicker()->time(), QTime(0, 0));
    EXPECT_EQ(page.datePicker()->date(), QDate::currentDate());
    // The row after the bad clock values is still built, so a bad value does not stop the rest of
    // the page.
    EXPECT_NE(page.findChild<QLineEdit*>("AFTER"), nullptr);
}

TEST(DataloggingPage, ClocksDailyTimesAndChoices)
{
    // Every check runs in both modes, with a fresh fixture each time, so only the enabled states
    // may differ.
    for (const SessionMode mode : {SessionMode::smOffline, SessionMode::smDevice}) {
        PageFixture fixture;
        // A daily log time is stored as hhmm, so 730 becomes 07:30 and is shown without seconds.
        fixture.add({"LOGDAILY1", 20, 0, 1, 730});
        fixture.add({"LOGTIME", 20, 1, 1, 123456});
        fixture.add({"LOGDATE", 20, 2, 1, 991231});
        fixture.add({"LOGINTERVAL", 20, 3, 1, 1, {"Off", "Hourly"}});
        TabView& page = fixture.page("Datalogging", 20, mode);
        auto* daily = page.findChild<QTimeEdit*>("LOGDAILY1");
        ASSERT_NE(daily, nullptr);
        EXPECT_EQ(daily->displayFormat(), "HH:mm");
        EXPECT_EQ(daily->time(), QTime(7, 30));
        EXPECT_TRUE(daily->isEnabled());
        // LOGTIME is read as hhmmss, so 123456 becomes 12:34:56.
        EXPECT_EQ(page.timePicker()->time(), QTime(12, 34, 56));
        // LOGDATE 991231 is year 99, month 12, day 31, that is 2099-12-31, the last date the
        // picker allows.
        EXPECT_EQ(page.datePicker()->date(), QDate(2099, 12, 31));
        // The logger's date has the same two-digit years as the device clock.
        EXPECT_EQ(page.datePicker()->minimumDate(), QDate(2000, 1, 1));
        EXPECT_EQ(page.datePicker()->maximumDate(), QDate(2099, 12, 31));
        // The logger clock can be set only in a device session; offline it is shown but disabled.
        EXPECT_EQ(page.timePicker()->isEnabled(), mode == SessionMode::smDevice);
        for (const char* name : {"btnTimeLogCurr", "btnTimeLogCust", "btnDateCurr", "btnDateCust"})
            EXPECT_EQ(page.findChild<QPushButton*>(name)->isEnabled(), mode == SessionMode::smDevice) << name;
        EXPECT_TRUE(page.findChildren<QRadioButton*>("LOGINTERVAL")[1]->isChecked());
        EXPECT_EQ(page.findChild<QGroupBox*>("boxLOGINTERVAL")->width(), TabView::kFullWidth);
        EXPECT_FALSE(page.usesPickedTime());

        // Changing a daily time stores hhmm; nothing else is touched.
        daily->setTime(QTime(18, 5));
        // 18:05 is written back as 18*100+5 = 1805.
        EXPECT_EQ(fixture.controller.FindParameter("LOGDAILY1")->value, 1805);
    }
}

// The names start at 100, so row i is named FREQ(100+i) and FREQ102 is row 2. Frequencies hold
// 1000+i; factors are float rows holding 1.5+i.
void addLinearization(PageFixture& fixture, int frequencies, int factors)
{
    for (int i = 0; i < frequencies; ++i)
        fixture.add({"FREQ" + std::to_string(100 + i), 17, i, 1, 1000 + i});
    for (int i = 0; i < factors; ++i) {
        Parameter& factor = fixture.add({"MFACT" + std::to_string(100 + i), 17, i, 1, 0, {}, true});
        factor.setFloatValue(1.5f + static_cast<float>(i));
    }
}

TEST(LinearizationPage, FifteenPairsUseFrequencyHeadingsSixteenPercentagesInAScrollBox)
{
    // 15 pairs and 16 pairs fall on either side of the layout switch the label checks expect.
    for (const int pairs : {15, 16}) {
        PageFixture fixture;
        addLinearization(fixture, pairs, pairs);
        // LINPOINTS and LINSTATE are indexed right after the last pair, so they follow the table.
        fixture.add({"LINPOINTS", 17, pairs, 1, pairs});
        fixture.add({"LINSTATE", 17, pairs + 1, 0});
        TabView& page = fixture.page("Linearization", 17);
        EXPECT_EQ(page.findChild<QLabel*>("lblFrequencies")->text(), pairs == 16 ? "% Level" : "Frequencies");
        EXPECT_EQ(page.findChild<QLabel*>("lblFactors")->text(), pairs == 16 ? "% Content" : "M-Factors");
        EXPECT_EQ(page.findChild<QLabel*>("lblFrequency")->text(), pairs == 16 ? "% Level" : "Frequency");
        EXPECT_EQ(page.findChild<QLabel*>("lblFactor")->text(), pairs == 16 ? "% Content" : "M-Factor");
        // The table is wrapped in a scroll area only with 16 pairs.
        EXPECT_EQ(page.findChild<QScrollArea*>("linearizationScroll") != nullptr, pairs == 16);
        auto* frequency = page.findChild<QLineEdit*>("FREQ102");
        ASSERT_NE(frequency, nullptr);
        EXPECT_EQ(frequency->text(), "1002");
        // The tag is the row's index within its menu (2 here), and the hint is the parameter name.
        EXPECT_EQ(TabView::tagOf(frequency), 2);
        EXPECT_EQ(TabView::hintOf(frequency), "FREQ102");
        // Factor row 2 holds 1.5+2 = 3.5.
        EXPECT_EQ(page.findChild<QLineEdit*>("MFACT102")->text(), "3.5");
        // The settings after the table are placed as on any page.
        EXPECT_NE(page.findChild<QLineEdit*>("LINPOINTS"), nullptr);
        EXPECT_NE(page.findChild<QGroupBox*>("boxLINSTATE"), nullptr);
    }
}

TEST(LinearizationPage, FewerFactorsThanFrequenciesGiveOnlyTheCompleteRows)
{
    PageFixture fixture;
    addLinearization(fixture, 5, 3);
    TabView& page = fixture.page("Linearization", 17);
    EXPECT_NE(page.findChild<QLineEdit*>("FREQ102"), nullptr);
    EXPECT_EQ(page.findChild<QLineEdit*>("FREQ103"), nullptr);
    // With 5 frequencies and 3 factors, only rows 0 to 2 are built: 3 frequencies plus 3 factors
    // give 6 line edits.
    EXPECT_EQ(page.findChildren<QLineEdit*>().size(), 6);
}

TEST(CommandButtons, RuntimePageOfADevice)
{
    PageFixture fixture;
    Device& device = fixture.controller.device;
    // The designation is written in lower case with a suffix, and the model buttons still appear
    // for it.
    device.typeDesignation = "qlm4620-x";
    device.setVersion(30910);
    fixture.add({"TOTAL", 10, 0, 0});
    fixture.add({"GRANDTOTAL", 10, 1, 0});
    bool refreshActive = true;
    // The page clears the caller's refresh flag and keeps a pointer to it in its hooks.
    TabView& page = fixture.page("Runtime", 10, SessionMode::smDevice, &refreshActive);
    EXPECT_FALSE(refreshActive);
    EXPECT_EQ(page.hooks().refresh, &refreshActive);
    // With two totals the page has a clear button for each total and one for all. The five QLM4620
    // buttons come with this designation at version 30910.
    for (const char* name : {"btnClear", "btnRefresh", "btnQLM4620Start", "btnQLM4620Start1", "btnQLM4620Start2",
                             "btnQLM4620Stop", "btnQLM4620Release", "btnClearTOTAL", "btnClearGRANDTOTAL"}) {
        auto* button = page.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
    }
    EXPECT_EQ(page.findChild<QPushButton*>("btnRefresh")->text(), "Refresh runtime values");
    EXPECT_EQ(page.findChild<QPushButton*>("btnClear")->text(), "Clear all totals");
    fixture.control.setCurrentWidget(&page);
    // The page is made current first so that the screenshot shows it.
    testsupport::saveScreenshot(&fixture.control, "page-runtime-line-controller");
    // The page's own buttons are not part of the boxes a rebuild replaces.
    page.RebuildPage();
    EXPECT_EQ(page.findChildren<QPushButton*>("btnRefresh").size(), 1);
}

TEST(CommandButtons, OlderFirmwareAndOtherModelsGetNone)
{
    PageFixture fixture;
    Device& device = fixture.controller.device;
    device.typeDesignation = "QLM4620";
    device.codeLetter = "T";
    device.setVersion(30900);
    fixture.add({"TOTAL", 10, 0, 0});
    TabView& page = fixture.page("Runtime", 10, SessionMode::smDevice);
    // At version 30900 the designation "QLM4620" gets no model buttons, unlike "qlm4620-x" at
    // 30910 in the previous test.
    EXPECT_EQ(page.findChild<QPushButton*>("btnQLM4620Start"), nullptr);
    EXPECT_EQ(page.findChild<QPushButton*>("btnClear"), nullptr);  // one total only
    EXPECT_EQ(page.findChild<QPushButton*>("btnRefresh"), nullptr);
    // btnShelf, which the Device Info page showed in a device session, is not on the Runtime page.
    EXPECT_EQ(page.findChild<QPushButton*>("btnShelf"), nullptr);
}

}  // namespace

namespace {

// Returns an empty string when the widget has no accessible interface, so such a widget fails the
// non-empty check.
QString readOutName(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

}  // namespace

// A screen reader names every edit and picker, also those that share a box
// with other controls or sit in a table under column headings.
TEST(PageAccessibility, EveryEditAndPickerIsNamed)
{
    // Each case builds one page. names pairs a control's object name with the exact name a screen
    // reader should give it.
    struct Case {
        const char* caption;
        int menu;
        std::function<void(PageFixture&)> model;
        std::vector<std::pair<std::string, std::string>> names;
    };
    // PULSEWIDTH shares its menu with PULSEFREQ, a 13-choice setting, so its edit is not the only
    // control there.
    const auto pulse = [](PageFixture& fixture) {
        fixture.add({"PULSEWIDTH", 1, 0, 1, 8});
        fixture.add({"PULSEFREQ", 1, 1, 1, 6, {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                               "F11", "F12"}});
    };
    const Case cases[] = {
        {"Pulse Output", 1, pulse, {{"PULSEWIDTH", "PULSEWIDTH caption"}}},
        {"Linearization", 17, [](PageFixture& fixture) { addLinearization(fixture, 15, 15); },
         {{"FREQ100", "Frequency 1"}, {"MFACT102", "M-Factor 3"}, {"FREQ114", "Frequency 15"}}},
        {"Linearization", 17, [](PageFixture& fixture) { addLinearization(fixture, 16, 16); },
         {{"FREQ101", "% Level 2"}, {"MFACT115", "% Content 16"}}},
        {"Datalogging", 20,
         [](PageFixture& fixture) {
             fixture.add({"LOGDAILY1", 20, 0, 1, 730});
             fixture.add({"LOGTIME", 20, 1, 1, 123456});
             fixture.add({"LOGDATE", 20, 2, 1, 991231});
         },
         {{"LOGTIME", "LOGTIME caption"}, {"LOGDATE", "LOGDATE caption"}}},
        {"Device Info", 22, [](PageFixture& fixture) { addDeviceInfo(fixture); },
         {{"SERIALNO", "SERIALNO caption"}, {"NZLTIME", "NZLTIME caption"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        PageFixture fixture;
        c.model(fixture);
        TabView& page = fixture.page(c.caption, c.menu, SessionMode::smDevice);
        int controls = 0;
        // Every line edit and spin box on the page is counted, whether it sits in a box, a table
        // or a picker.
        for (QWidget* control : page.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(control) == nullptr && qobject_cast<QAbstractSpinBox*>(control) == nullptr)
                continue;
            // The line edit inside a picker is the picker's own part.
            if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()) != nullptr) continue;
            ++controls;
            EXPECT_FALSE(readOutName(control).isEmpty()) << control->objectName().toStdString();
        }
        // This proves the loop above checked something and did not pass on an empty page.
        EXPECT_GT(controls, 0);
        // In the tables, an edit is named by its column heading plus a 1-based row number: FREQ100
        // is row 0, "Frequency 1", and MFACT115 is "% Content 16".
        for (const auto& [name, expected] : c.names) {
            auto* control = page.findChild<QWidget*>(QString::fromStdString(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(readOutName(control).toStdString(), expected) << name;
        }
    }
}
