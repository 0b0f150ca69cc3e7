// What leaving an edit does to the value and to the edit, rule by rule, and
// the dependent settings that follow a changed value. Offline, on hand-made
// models holding just the parameters a rule names.
#include "OfflinePage.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagetest;

namespace {

// One row of the exit table: a model, the parameter whose edit is left, the text put over it, the
// device state the rules read, and what must be stored, shown and reported afterwards. The device
// fields default to a T device at 30800 without ZU.
struct ExitCase {
    const char* label;
    std::vector<ParameterRow> model;
    // Names both the parameter and its edit, because OfflinePage::edit finds the QLineEdit by an
    // object name equal to the parameter name.
    std::string edited;
    // Put in as a paste by typeAndLeave, so no key filter runs, and a row can hold characters such
    // as '-' that typing into this edit would drop.
    std::string typed;
    // Device state.
    bool optionZU = false;
    std::string codeLetter = "T";
    int version = 30800;
    // Expected.
    std::int64_t stored;
    std::string shown;
    // Empty means no message box is expected. Otherwise exactly one box must show this text.
    std::string message = "";
};

// Rows are positional: label, model, edited, typed, optionZU, codeLetter, version, stored, shown,
// message. Every row writes out the device fields, even where they equal the defaults. The
// K-factor minimum follows the decimals parameter: with 6 decimals, 5 rises to 10 and a box names
// the minimum; with 3 decimals, or with no decimals parameter, 0 rises to 1 and no box is shown.
std::vector<ExitCase> exitCases()
{
    // The slave address limit depends on device state as well as the value. 250 falls to 247 with
    // ZU on or on an R device, but stays 250 on a T device. 300 falls to 255 on any device here,
    // and 0 rises to 1. COMDELAY keeps 500 only at 30800; at 30700, and on the S device at 30701,
    // it falls to 255. The password row stores 7 but shows "0007", padded to its maxLength of 4.
    return {
        {"empty edit becomes 0", {{"LOGMODE", 4}}, "LOGMODE", "", false, "T", 30800, 0, "0"},
        {"contract hour above 23", {{"CONTRACTHOUR", 3}}, "CONTRACTHOUR", "24", false, "T", 30800, 23, "23"},
        {"ZU contract hour above 23", {{"ZUCONTRACTHOUR", 3}}, "ZUCONTRACTHOUR", "99", false, "T", 30800, 23, "23"},
        {"K-factor with 6 decimals below 10", {{"KFACTTOTAL", 100}, {"KFACTTOTALDEC", 6}}, "KFACTTOTAL", "5", false,
         "T", 30800, 10, "10", "Minimal K-factor is 0.000010"},
        {"K-factor with 3 decimals below 1", {{"KFACTTOTAL", 100}, {"KFACTTOTALDEC", 3}}, "KFACTTOTAL", "0", false,
         "T", 30800, 1, "1"},
        {"K-factor without decimals parameter", {{"KFACTFLOWMTR", 100}}, "KFACTFLOWMTR", "0", false, "T", 30800, 1,
         "1"},
        {"lower limit 1", {{"FLOWRATECUTOFF", 5}}, "FLOWRATECUTOFF", "0", false, "T", 30800, 1, "1"},
        {"lower limit 1 for MFACT", {{"MFACT3", 5}}, "MFACT3", "0", false, "T", 30800, 1, "1"},
        {"slave address with ZU", {{"COMADDZU", 5}}, "COMADDZU", "250", true, "T", 30800, 247, "247"},
        {"slave address of an R device", {{"COMADDRESS", 5}}, "COMADDRESS", "250", false, "R", 30800, 247, "247"},
        {"slave address of a T device", {{"COMADDRESS", 5}}, "COMADDRESS", "250", false, "T", 30800, 250, "250"},
        {"slave address above 255", {{"COMADDRESS", 5}}, "COMADDRESS", "300", false, "T", 30800, 255, "255"},
        {"slave address 0", {{"COMADDRESS", 5}}, "COMADDRESS", "0", false, "T", 30800, 1, "1"},
        {"delay on old firmware", {{"COMDELAY", 5}}, "COMDELAY", "500", false, "T", 30700, 255, "255"},
        {"delay on new firmware", {{"COMDELAY", 5}}, "COMDELAY", "500", false, "T", 30800, 500, "500"},
        {"delay on S 30701", {{"COMDELAY", 5}}, "COMDELAY", "500", false, "S", 30701, 255, "255"},
        {"flow rate calculation above 999", {{"FLOWRATECALC", 5}}, "FLOWRATECALC", "1500", false, "T", 30800, 999,
         "999"},
        {"password padded", {{"PWDLEVEL1", 1, false, false, 4}}, "PWDLEVEL1", "7", false, "T", 30800, 7, "0007"},
        {"negative range end without companion", {{"ANALOGOUTPUT", 1}, {"ANALOGRATEMIN", 5}}, "ANALOGRATEMIN", "-5", false, "T", 30800, 0,
         "0"},
        {"negative upper range end without companion", {{"ANALOGOUTPUT", 1}, {"ANALOGRATEMAX", 5}}, "ANALOGRATEMAX", "-5", false, "T",
         30800, 0, "0"},
        {"other integer pasted negative keeps its magnitude", {{"LOGMODE", 4}}, "LOGMODE", "-3", false, "T", 30800, 3,
         "3"},
    };
}

}  // namespace

TEST(ControlExit, EachRuleGivesItsValueAndText)
{
    // Each row gets a fresh OfflinePage, so the messages, the changed flag and the page start
    // clear for every rule.
    for (const ExitCase& c : exitCases()) {
        SCOPED_TRACE(c.label);
        OfflinePage model(c.model);
        // The device state is set before the first edit() call, which builds the page lazily, so
        // the page is built with this row's device already in place.
        model.controller.device.optionZU = c.optionZU;
        model.controller.device.codeLetter = c.codeLetter;
        model.controller.device.version = c.version;
        // A row naming a parameter that has no edit on the page stops here, rather than reaching a
        // null edit inside typeAndLeave.
        ASSERT_NE(model.edit(c.edited), nullptr);
        model.typeAndLeave(c.edited, c.typed);
        EXPECT_EQ(model.parameter(c.edited).value, c.stored);
        // The shown text is checked on its own, because it can differ from the stored number, as
        // in the padded password row.
        EXPECT_EQ(model.edit(c.edited)->text().toStdString(), c.shown);
        const auto shown = model.messages.shown();
        if (c.message.empty()) {
            // gtest evaluates the streamed operand only when the expectation fails, that is when
            // shown is not empty, so front() is only read when an element exists.
            EXPECT_TRUE(shown.empty()) << shown.front().text;
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.front().text, c.message);
        }
        // changed is the flag the page's hooks point at. Every row ends with a value different
        // from its model's starting value, so leaving the edit must raise it.
        EXPECT_TRUE(model.changed);
    }
}

// Float parameters take ',' or '.' as the separator. FLOWRATECUTOFF keeps its lower limit of 1 as
// a float too, so 0.5 becomes 1.0.
TEST(ControlExit, FloatsTakeEitherDecimalSeparator)
{
    // OfflinePage sets each float row's float value from its integer value, so DENSITY starts at
    // 1.0.
    OfflinePage model({{"FLOWRATECUTOFF", 5, true}, {"DENSITY", 1, true}});
    model.typeAndLeave("DENSITY", "0,75");
    EXPECT_FLOAT_EQ(model.parameter("DENSITY").getFloatValue(), 0.75f);
    model.typeAndLeave("DENSITY", "12.5");
    EXPECT_FLOAT_EQ(model.parameter("DENSITY").getFloatValue(), 12.5f);
    model.typeAndLeave("FLOWRATECUTOFF", "0.5");
    EXPECT_FLOAT_EQ(model.parameter("FLOWRATECUTOFF").floatValue, 1.0f);
}

// A negative range end went out as two's complement together with the sign
// flag, and the flag never went back to 0.
TEST(ControlExit, RangeEndStoresTheMagnitudeAndTheCompanionFollowsTheSign)
{
    OfflinePage model({{"ANALOGOUTPUT", 1}, {"ANALOGRATEMIN", 5}, {"SIGNANALOGRATEMIN", 0}});
    // A negative range end is split into its magnitude, 5, and sign companion, 1. The edit
    // rebuilds "-5" from the two.
    model.typeAndLeave("ANALOGRATEMIN", "-5");
    EXPECT_EQ(model.parameter("ANALOGRATEMIN").value, 5);
    EXPECT_EQ(model.parameter("SIGNANALOGRATEMIN").value, 1);
    EXPECT_EQ(model.edit("ANALOGRATEMIN")->text(), "-5");

    // A positive value must put the companion back to 0, not leave the earlier 1.
    model.typeAndLeave("ANALOGRATEMIN", "7");
    EXPECT_EQ(model.parameter("ANALOGRATEMIN").value, 7);
    EXPECT_EQ(model.parameter("SIGNANALOGRATEMIN").value, 0);

    // While typing, every keystroke keeps the two consistent too.
    QLineEdit* edit = model.edit("ANALOGRATEMIN");
    edit->selectAll();
    // insert() alone, without ControlExit: the value and the sign already follow the text, so the
    // change handler keeps them consistent, not only the exit.
    edit->insert("-12");
    EXPECT_EQ(model.parameter("ANALOGRATEMIN").value, 12);
    EXPECT_EQ(model.parameter("SIGNANALOGRATEMIN").value, 1);
}

TEST(ControlExit, RangeEndShowsTheSignOfTheCompanionsCurrentValue)
{
    OfflinePage model({{"ANALOGOUTPUT", 1}, {"ANALOGRATEMAX", 5}, {"SIGNANALOGRATEMAX", 1}});
    model.controller.device.modelCode = 618;
    // The companion's previous value was 0; what counts is what it holds now.
    EXPECT_EQ(model.edit("ANALOGRATEMAX")->text(), "-5");
}

TEST(ControlExit, TextZeroIsStoredEmptyAndStaysSo)
{
    OfflinePage model({{"TAGNAME", 0, false, true, 16}});
    model.parameter("TAGNAME").setTextValue("PUMP 1");
    // A lone "0" left in a text edit empties the stored text instead of storing the character.
    model.typeAndLeave("TAGNAME", "0");
    EXPECT_EQ(model.parameter("TAGNAME").textValue, "");
}

TEST(ControlExit, PulseWidthSelectsItsFrequencyChoice)
{
    // Thirteen choices, the last being "other". The test checks only the indexes the width
    // selects.
    const std::vector<std::string> frequencies = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "other"};
    OfflinePage model({{"PULSEWIDTH", 10}, {"PULSEFREQ", 7, false, false, 2, frequencies}});
    // The layout must have found PULSEFREQ on the page, or the width would have no choice to
    // select.
    ASSERT_TRUE(model.page().layoutValues().hasPulseFreq);
    model.typeAndLeave("PULSEWIDTH", "8");
    // Width 8 selects choice 6, width 7 selects choice 12 ("other") while the width itself stays
    // 7, and width 0 selects choice 0.
    EXPECT_EQ(model.parameter("PULSEFREQ").value, 6);
    model.typeAndLeave("PULSEWIDTH", "7");
    EXPECT_EQ(model.parameter("PULSEFREQ").value, 12);
    EXPECT_EQ(model.parameter("PULSEWIDTH").value, 7);
    model.typeAndLeave("PULSEWIDTH", "0");
    EXPECT_EQ(model.parameter("PULSEFREQ").value, 0);
}

// In Qt an exception out of a slot ends the program: the user is told instead,
// and the value and the edit stay as they were.
TEST(UnconvertibleNumber, IsReportedAndTheOldValueIsPutBack)
{
    struct Case {
        const char* typed;
        bool whileTyping;
    };
    // "-" is checked only on exit, because a lone sign while typing is accepted (see the next
    // test). "1,5" is refused only on exit.
    for (const Case c : {Case{"1.5", true}, Case{"12a", true}, Case{"-", false}, Case{"1,5", false}}) {
        SCOPED_TRACE(c.typed);
        OfflinePage model({{"LOGMODE", 4}});
        QLineEdit* edit = model.edit("LOGMODE");
        edit->selectAll();
        edit->insert(c.typed);
        // whileTyping decides which handler sees the refused text. Either one must put back both
        // the value 4 and the text "4", and show one box quoting the text.
        if (c.whileTyping)
            model.page().ControlValueChanged(edit);
        else
            model.page().ControlExit(edit);
        EXPECT_EQ(model.parameter("LOGMODE").value, 4);
        EXPECT_EQ(edit->text(), "4");
        const auto shown = model.messages.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().text, std::string("'") + c.typed + "' is not a valid number.");
    }
}

TEST(UnconvertibleNumber, ALoneSignWhileTypingIsNotYetAFailure)
{
    // Only a range end with a sign companion is used here, since a sign is refused outright on the
    // other integer edits.
    OfflinePage model({{"ANALOGOUTPUT", 1}, {"ANALOGRATEMIN", 4}, {"SIGNANALOGRATEMIN", 0}});
    QLineEdit* edit = model.edit("ANALOGRATEMIN");
    edit->setText("-");
    model.page().ControlValueChanged(edit);
    EXPECT_TRUE(model.messages.shown().empty());
    EXPECT_EQ(edit->text(), "-");
    // The partial sign leaves both the text and the stored value alone, until more is typed or the
    // edit is left.
    EXPECT_EQ(model.parameter("ANALOGRATEMIN").value, 4);
}

// A message box takes the focus from the edit it is about: leaving the edit
// then must not find the refused text and refuse it again.
TEST(UnconvertibleNumber, IsReportedOnceWhenTheBoxTakesTheFocus)
{
    class BoxTakesFocus : public testsupport::ScriptedMessages {
    public:
        // Clears the focus before answering, so the edit's focus-out arrives while the box about
        // its own text is still being shown.
        platform::MessageAnswer show(const platform::Message& message) override
        {
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            return ScriptedMessages::show(message);
        }
    };
    OfflinePage model({{"DENSITY", 4, true}});
    model.page().show();
    model.page().activateWindow();
    // hasFocus is only true in the active window, so the test waits for activation before it gives
    // the edit the focus and checks it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&model.page()));
    QLineEdit* edit = model.edit("DENSITY");
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // Created after the page, and its shown() is what this test counts.
    BoxTakesFocus boxes;
    edit->selectAll();
    // "1" and then "1." are taken as typed. The second '.' makes "1.." unconvertible, which must
    // give exactly one box, the value 1.0 and the text "1".
    QTest::keyClicks(edit, "1..");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_FLOAT_EQ(model.parameter("DENSITY").getFloatValue(), 1.0f);
    EXPECT_EQ(edit->text(), "1");
}

// A decimal number may begin with its separator; leaving the edit before a
// digit follows is still refused.
TEST(UnconvertibleNumber, ASeparatorTypedFirstWaitsForItsDigits)
{
    struct Case {
        const char* typed;
        float stored;
        std::size_t boxes;
    };
    // A separator followed by digits is stored once typing ends. A bare separator passes while
    // typing but is refused on exit, where it keeps 4.0 and shows one box.
    for (const Case c : {Case{".5", 0.5f, 0}, Case{",25", 0.25f, 0}, Case{".", 4.0f, 1}, Case{",", 4.0f, 1}}) {
        SCOPED_TRACE(c.typed);
        OfflinePage model({{"DENSITY", 4, true}});
        QLineEdit* edit = model.edit("DENSITY");
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.typed);
        // Typing a leading separator must not show a box yet, for any of the cases.
        EXPECT_TRUE(model.messages.shown().empty());
        model.page().ControlExit(edit);
        EXPECT_FLOAT_EQ(model.parameter("DENSITY").getFloatValue(), c.stored);
        EXPECT_EQ(model.messages.shown().size(), c.boxes);
    }
}

// Tool buttons and shortcuts do not take the focus: the edit the user typed
// into is left by the command itself.
TEST(ControlExit, ACommandLeavesTheFocusedEditFirst)
{
    OfflinePage model({{"COMADDRESS", 5}});
    model.page().show();
    QLineEdit* edit = model.edit("COMADDRESS");
    edit->setFocus();
    // Lets the pending show and focus events be delivered before the text goes in.
    QApplication::processEvents();
    edit->selectAll();
    edit->insert("300");
    // While typing, the value is stored without the exit limit, so 300 is held above the 255 that
    // leaving enforces.
    EXPECT_EQ(model.parameter("COMADDRESS").value, 300);
    // Called with the edit alone, as a command does; it runs the exit rules, so 300 falls to 255.
    TabView::CommitEditOf(edit);
    EXPECT_EQ(model.parameter("COMADDRESS").value, 255);
    EXPECT_EQ(edit->text(), "255");
}

TEST(DependentSettings, DailyTotalsFollowTheDisplayAndPrintSettings)
{
    struct Case {
        std::int64_t display, autoPrint;
        bool dailyHidden, contractHidden;
    };
    // Display 2 hides both daily totals, and hides the contract hour too unless auto print is 1.
    // Display 1 hides none of them.
    for (const Case c : {Case{2, 0, true, true}, Case{2, 1, true, false}, Case{1, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.display) + "/" + std::to_string(c.autoPrint));
        OfflinePage model({{"DISPTOTALS", 0}, {"PRTAUTOPRN", c.autoPrint}, {"CURDAILYTOT", 0}, {"PREVDAILYTOT", 0},
                           {"CONTRACTHOUR", 0}});
        // Builds the page while DISPTOTALS is still 0, so the hidden flags checked below come from
        // the change handler, not from the first build.
        model.page();
        model.parameter("DISPTOTALS").setValue(c.display);
        model.page().ControlValueChanged(model.edit("DISPTOTALS"));
        EXPECT_EQ(model.parameter("CURDAILYTOT").isHidden(), c.dailyHidden);
        EXPECT_EQ(model.parameter("PREVDAILYTOT").isHidden(), c.dailyHidden);
        EXPECT_EQ(model.parameter("CONTRACTHOUR").isHidden(), c.contractHidden);
    }
}

TEST(DependentSettings, AutomaticKFactorUnitSetsTheUnitsOnTheFlowmeterPage)
{
    // Only on a T device does automatic unit 2 set TOTALUNIT 7, FLOWRATEUNIT 13 and
    // KFACTFLOWMTRUNIT 7, rebuild the page and show one box. The layout records 2 on both devices.
    for (const char* letter : {"T", "R"}) {
        SCOPED_TRACE(letter);
        OfflinePage model({{"FLOWMTRAUTOKUNIT", 0}, {"TOTALUNIT", 0}, {"FLOWRATEUNIT", 0}, {"KFACTFLOWMTRUNIT", 0}},
                          "Flowmeter");
        model.controller.device.codeLetter = letter;
        // Taken after page() has built the page, so a higher count later means a rebuild caused by
        // the change.
        const int builds = model.page().buildCount();
        model.typeAndLeave("FLOWMTRAUTOKUNIT", "2");
        const bool follows = std::string(letter) == "T";
        EXPECT_EQ(model.parameter("TOTALUNIT").value, follows ? 7 : 0);
        EXPECT_EQ(model.parameter("FLOWRATEUNIT").value, follows ? 13 : 0);
        EXPECT_EQ(model.parameter("KFACTFLOWMTRUNIT").value, follows ? 7 : 0);
        EXPECT_EQ(model.page().layoutValues().autoKFactorUnit, 2);
        EXPECT_EQ(model.page().buildCount() > builds, follows);
        EXPECT_EQ(model.messages.shown().size(), follows ? 1u : 0u);
    }
}

// An edit takes what its parameter's register holds and the shared table of
// limits allows, and its tooltip says what that is: a 1-byte value typed as
// 300 would otherwise reach the device as 44.
TEST(ControlExit, AValueIsHeldToWhatItsRegisterHolds)
{
    OfflinePage model({{"BACKLIGHTTIME", 30}, {"COMADDRESS", 5}});
    // Both sizes are set before edit() builds the page, so the edits' limits and tooltips take the
    // 1-byte size.
    model.parameter("BACKLIGHTTIME").size = 1;
    model.parameter("COMADDRESS").size = 1;
    model.controller.device.codeLetter = "R";
    ASSERT_NE(model.edit("BACKLIGHTTIME"), nullptr);
    EXPECT_EQ(model.edit("BACKLIGHTTIME")->toolTip().toStdString(), "Allowed: 0 to 255");
    // On an R device the address tooltip shows the narrower 1 to 247, the same limit the exit
    // rules apply.
    EXPECT_EQ(model.edit("COMADDRESS")->toolTip().toStdString(), "Allowed: 1 to 247");
    model.typeAndLeave("BACKLIGHTTIME", "300");
    EXPECT_EQ(model.parameter("BACKLIGHTTIME").value, 255);
    EXPECT_EQ(model.edit("BACKLIGHTTIME")->text().toStdString(), "255");
}
