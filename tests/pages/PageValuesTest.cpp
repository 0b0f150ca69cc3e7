// Bringing pages up to date with their parameters, and the handlers that
// must survive the page being rebuilt under them.
#include "PageFixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using pagetest::PageFixture;
using pagetest::ParameterRow;

// Widgets passed to deleteLater wait for a DeferredDelete event; delivering the posted ones now
// deletes them without an event loop, so QPointer checks see the deletion.
void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Four parameters change behind the page, and UpdatePageValues must move each control. MODE goes
// to its third button, COUNT shows all 13 digits, and NAME shows the new text. COMADDLEGONOFF
// stays on its first button although it now holds 1.
TEST(PageValues, ControlsFollowTheirParametersAndTheChangeCounts)
{
    PageFixture fixture;
    fixture.add({"MODE", 1, 0, 1, 0, {"Off", "On", "Auto"}});
    fixture.add({"COUNT", 1, 1, 1, 5});
    fixture.add({"NAME", 1, 2, 1, 0, {}, false, true, 16, "abc"});
    fixture.add({"COMADDLEGONOFF", 1, 3, 1, 0, {"Off", "On"}});
    TabView& page = fixture.page("Settings");
    bool changed = false;
    PageHooks hooks;
    hooks.changed = &changed;
    page.setHooks(hooks);

    fixture.controller.FindParameter("MODE")->setValue(2);
    fixture.controller.FindParameter("COUNT")->setValue(1234567890123LL);
    fixture.controller.FindParameter("NAME")->setTextValue("xyz");
    fixture.controller.FindParameter("COMADDLEGONOFF")->setValue(1);
    page.UpdatePageValues();
    const QList<QRadioButton*> mode = page.findChildren<QRadioButton*>("MODE");
    EXPECT_FALSE(mode[0]->isChecked());
    EXPECT_TRUE(mode[2]->isChecked());
    EXPECT_EQ(page.findChild<QLineEdit*>("COUNT")->text(), "1234567890123");
    EXPECT_EQ(page.findChild<QLineEdit*>("NAME")->text(), "xyz");
    EXPECT_TRUE(page.findChildren<QRadioButton*>("COMADDLEGONOFF")[0]->isChecked());
    // The handlers ran for the changed controls and kept the values as they are.
    EXPECT_TRUE(changed);
    // The handlers triggered by the refresh set the changed flag without writing the controls'
    // values back over the parameters.
    EXPECT_EQ(fixture.controller.FindParameter("MODE")->value, 2);
    EXPECT_EQ(fixture.controller.FindParameter("COUNT")->value, 1234567890123LL);
    EXPECT_EQ(fixture.controller.FindParameter("COMADDLEGONOFF")->value, 1);
}

// One decimal on the page, three in the value: the edit shows the value, not a rounding of it.
TEST(PageValues, ARefreshDoesNotRoundAFloatWithMoreDecimalsThanThePage)
{
    PageFixture fixture;
    fixture.add({"RATE", 1, 0, 1, 0, {}, true});
    TabView& page = fixture.page("Settings");
    // The float is set after the page is built, so only the refresh can bring it to the edit.
    fixture.controller.FindParameter("RATE")->setFloatValue(12.345f);
    page.UpdatePageValues();
    EXPECT_EQ(page.findChild<QLineEdit*>("RATE")->text(), "12.345");
    EXPECT_FLOAT_EQ(fixture.controller.FindParameter("RATE")->floatValue, 12.345f);
}

// A focus-out without typing must leave 12.345 and must not set the changed flag. After "7.5"
// replaces the selected text, the same focus-out stores 7.5 and sets it.
TEST(PageValues, PassingTheFocusThroughAFloatEditKeepsItsValue)
{
    PageFixture fixture;
    Parameter& rate = fixture.add({"RATE", 1, 0, 1, 0, {}, true});
    rate.setFloatValue(12.345f);
    TabView& page = fixture.page("Settings");
    bool changed = false;
    PageHooks hooks;
    hooks.changed = &changed;
    page.setHooks(hooks);
    auto* edit = page.findChild<QLineEdit*>("RATE");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    EXPECT_FLOAT_EQ(rate.floatValue, 12.345f);
    EXPECT_FALSE(changed);

    // A typed value is stored when the edit is left.
    edit->selectAll();
    edit->insert("7.5");
    QApplication::sendEvent(edit, &out);
    EXPECT_FLOAT_EQ(rate.floatValue, 7.5f);
    EXPECT_TRUE(changed);
}

// FLOWMTRAUTOKUNIT 0 hides KFACTFLOWMTR on the Flowmeter page. Switching it to 1 and refreshing
// must rebuild exactly once and record the new layout value. Once deferred deletes run, the old
// COUNT edit is gone and the box exists.
TEST(PageValues, ChangedLayoutValuesRebuildThePageOnceAndStopTheRefresh)
{
    PageFixture fixture;
    fixture.setting("FLOWMTRAUTOKUNIT", 0);
    fixture.add({"KFACTFLOWMTR", 1, 0, 1, 1000});
    fixture.add({"COUNT", 1, 1, 1, 5});
    TabView& page = fixture.page("Flowmeter");
    EXPECT_EQ(page.findChild<QGroupBox*>("boxKFACTFLOWMTR"), nullptr);
    // QPointer becomes null when its widget is deleted, which is how the rebuild's disposal of the
    // old controls is observed.
    QPointer<QLineEdit> oldCount = page.findChild<QLineEdit*>("COUNT");
    const int builds = page.buildCount();

    fixture.controller.FindParameter("FLOWMTRAUTOKUNIT")->setValue(1);
    page.UpdatePageValues();
    EXPECT_EQ(page.buildCount(), builds + 1);
    EXPECT_EQ(page.layoutValues().autoKFactorUnit, 1);
    deleteLaterNow();
    EXPECT_TRUE(oldCount.isNull());
    EXPECT_NE(page.findChild<QGroupBox*>("boxKFACTFLOWMTR"), nullptr);
}

// DISPTOTALS 2 with optionZU left false must not trigger a rebuild on either of two refreshes.
TEST(PageValues, WithoutTheZuOptionTheTotalsDisplayDoesNotRebuildOnEveryRefresh)
{
    PageFixture fixture;
    fixture.setting("DISPTOTALS", 2);
    fixture.add({"COUNT", 1, 0, 1, 5});
    TabView& page = fixture.page("Total");
    const int builds = page.buildCount();
    page.UpdatePageValues();
    page.UpdatePageValues();
    EXPECT_EQ(page.buildCount(), builds);
}

// Clicking ZUMODE "On" stores 1, activates ZU mode and rebuilds the page from inside the button's
// own click. The button must outlive the click and disappear only when deferred deletes run; the
// new page then shows "On" checked.
TEST(PageValues, AClickThatRebuildsThePageLeavesItsButtonForTheEventLoopToDelete)
{
    PageFixture fixture;
    fixture.add({"ZUMODE", 1, 0, 1, 0, {"Off", "On"}});
    fixture.add({"COUNT", 1, 1, 1, 5});
    TabView& page = fixture.page("Modbus");
    QPointer<QRadioButton> on = page.findChildren<QRadioButton*>("ZUMODE")[1];
    const int builds = page.buildCount();
    on->click();
    EXPECT_EQ(page.buildCount(), builds + 1);
    EXPECT_EQ(fixture.controller.FindParameter("ZUMODE")->value, 1);
    EXPECT_TRUE(fixture.controller.device.zuModeActive);
    ASSERT_FALSE(on.isNull());
    deleteLaterNow();
    EXPECT_TRUE(on.isNull());
    EXPECT_TRUE(page.findChildren<QRadioButton*>("ZUMODE")[1]->isChecked());
}

// The refresh meets ZUMODE's new value, and its handler rebuilds the page. COUNT must come out as
// 9 in both the rebuilt edit and the parameter, not overwritten from a stale control.
TEST(PageValues, ARefreshWhoseHandlerRebuildsThePageStopsWalkingTheOldControls)
{
    PageFixture fixture;
    fixture.add({"ZUMODE", 1, 0, 1, 0, {"Off", "On"}});
    fixture.add({"COUNT", 1, 1, 1, 5});
    TabView& page = fixture.page("Modbus");
    const int builds = page.buildCount();
    fixture.controller.FindParameter("ZUMODE")->setValue(1);
    fixture.controller.FindParameter("COUNT")->setValue(9);
    page.UpdatePageValues();
    EXPECT_EQ(page.buildCount(), builds + 1);
    deleteLaterNow();
    // The rebuilt page shows the values it was built from.
    EXPECT_EQ(page.findChild<QLineEdit*>("COUNT")->text(), "9");
    EXPECT_EQ(fixture.controller.FindParameter("COUNT")->value, 9);
}

// UpdatePulseInfo recomputes the label from the current width: 0 shows "0.00 Hz" and 3 shows
// "166.67 Hz".
TEST(PageValues, PulseInfoShowsNotesAndTheMaximumFrequency)
{
    PageFixture fixture;
    Parameter& width = fixture.add({"PULSEWIDTH", 1, 0, 1, 8});
    fixture.add({"PULSEFREQ", 1, 1, 1, 6, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}});
    TabView& page = fixture.page("Pulse Output");
    width.setValue(0);
    page.UpdatePulseInfo();
    EXPECT_EQ(page.findChild<QLabel*>("lblMaxFrequency")->text(), "0.00 Hz");
    width.setValue(3);
    page.UpdatePulseInfo();
    EXPECT_EQ(page.findChild<QLabel*>("lblMaxFrequency")->text(), "166.67 Hz");
}

}  // namespace
