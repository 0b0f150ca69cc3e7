// The generic page: which parameters it leaves off, how choice sets are
// marked and arranged, and how edits show their values.
#include "PageFixture.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <set>

namespace {

using pagetest::PageFixture;
using pagetest::ParameterRow;

// One row of the skip table: the rule label used in failure messages and test names, the menu
// caption the page is built under, the parameter whose box is checked, the settings written before
// the build, whether that box is expected, and device flags that default to no ZU option and model
// code 0.
struct SkipCase {
    const char* rule;
    const char* caption;
    const char* name;
    // Keys are parameter names written as hidden settings on menu 99, except "ANALOGRATEMIN@page",
    // which is added to menu 1 at position 2 so that it is shown on the page itself.
    std::map<std::string, std::int64_t> settings;
    bool shown;
    bool optionZU = false;
    int modelCode = 0;
};

// gtest calls PrintTo to describe a failing parameter; printing only the rule keeps the message
// short instead of dumping the settings map.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << "rule " << c.rule; }

class SkipRules : public ::testing::TestWithParam<SkipCase> {};

// Each case puts the parameter under test at position 0 and a neutral "OTHER" at position 1 on
// menu 1, so the test can tell a rule that drops one box from a rule that empties the whole page.
TEST_P(SkipRules, LeaveParametersOffByTheValuesOfOthers)
{
    const SkipCase& c = GetParam();
    PageFixture fixture;
    // The device flags are set before any parameter is added or the page is built, because the
    // page reads them while it builds.
    fixture.controller.device.optionZU = c.optionZU;
    fixture.controller.device.modelCode = c.modelCode;
    fixture.add({c.name, 1, 0});
    fixture.add({"OTHER", 1, 1});
    // Case "11" adds ANALOGRATEMIN to the page and expects ANALOGRATEMAX gone, while "11 other
    // menu" keeps ANALOGRATEMIN as a menu 99 setting and expects the box to stay, so the suffix
    // decides which path a row takes.
    for (const auto& [name, value] : c.settings) {
        if (name == "ANALOGRATEMIN@page") {
            fixture.add({"ANALOGRATEMIN", 1, 2, 1, value});
            continue;
        }
        fixture.setting(name, value);
    }
    // The fixture stores the caption as menu 1's title before it constructs the TabView, so the
    // same parameter can be tried under different pages.
    TabView& page = fixture.page(c.caption);
    // Group boxes are named "box" followed by the parameter name; the streamed rule label
    // identifies the failing row.
    EXPECT_EQ(page.findChild<QGroupBox*>(QString("box") + c.name) != nullptr, c.shown) << c.rule;
    // Some rules leave a whole menu or page empty; the others leave only their parameter off.
    const std::set<std::string> pageWide = {"11", "13", "14", "15", "16", "17"};
    // For a page-wide rule OTHER must vanish too, and for every other label it must stay: "13"
    // expects no boxOTHER, while "13/14 off" is not in the set and expects it present.
    EXPECT_EQ(page.findChild<QGroupBox*>("boxOTHER") != nullptr, pageWide.count(c.rule) == 0) << c.rule;
}

// Most rules come with an "off" row whose neighbouring value keeps the parameter, e.g.
// FLOWMTRAUTOKUNIT 1 hides KFACTTOTAL and 0 keeps it. The trailing bool sets optionZU and the
// trailing int sets modelCode, as in "11 model 18". FLOWMTRAUTOKUNIT 7 must hide KFACTFLOWMTR
// exactly as 0 does.
INSTANTIATE_TEST_SUITE_P(
    Table, SkipRules,
    ::testing::Values(
        SkipCase{"1", "Total", "KFACTTOTAL", {{"FLOWMTRAUTOKUNIT", 1}}, false},
        SkipCase{"1 off", "Total", "KFACTTOTAL", {{"FLOWMTRAUTOKUNIT", 0}}, true},
        SkipCase{"2", "Settings", "KFACTFLOWMTRB", {{"FLOWMTRKFACT", 0}}, false},
        SkipCase{"2 off", "Settings", "KFACTFLOWMTRB", {{"FLOWMTRKFACT", 1}}, true},
        SkipCase{"3", "Flow Rate", "KFACTFLOWRATE", {{"FLOWMTRAUTOKUNIT", 2}}, false},
        SkipCase{"4", "Flowmeter", "KFACTFLOWMTR", {{"FLOWMTRAUTOKUNIT", 0}}, false},
        SkipCase{"4 off", "Flowmeter", "KFACTFLOWMTR", {{"FLOWMTRAUTOKUNIT", 1}}, true},
        SkipCase{"autoK out of range counts as 0", "Flowmeter", "KFACTFLOWMTR", {{"FLOWMTRAUTOKUNIT", 7}}, false},
        SkipCase{"5 ZU", "Total", "ZUCURDAILYTOT", {{"ZUDISPTOTALS", 2}}, false, true},
        SkipCase{"5 plain", "Total", "CURDAILYTOT", {{"DISPTOTALS", 2}}, false},
        SkipCase{"5 off", "Total", "CURDAILYTOT", {{"DISPTOTALS", 1}}, true},
        SkipCase{"6 ZU", "Total", "ZUPREVDAILYTOT", {{"ZUDISPTOTALS", 2}}, false, true},
        SkipCase{"6 plain", "Total", "PREVDAILYTOT", {{"DISPTOTALS", 2}}, false},
        SkipCase{"7", "Total", "ZUCONTRACTHOUR", {{"ZUDISPTOTALS", 2}, {"PRTAUTOPRN", 0}}, false, true},
        SkipCase{"7 printing", "Total", "ZUCONTRACTHOUR", {{"ZUDISPTOTALS", 2}, {"PRTAUTOPRN", 1}}, true, true},
        SkipCase{"8", "Total", "CONTRACTHOUR", {{"DISPTOTALS", 2}, {"PRTAUTOPRN", 0}}, false},
        SkipCase{"9", "Ticket", "PRTDELIVNR", {{"PRTDELIVERY", 0}}, false},
        SkipCase{"9 off", "Ticket", "PRTDELIVNR", {{"PRTDELIVERY", 1}}, true},
        SkipCase{"10", "Ticket", "PRTACCTOT", {{"PRTDELIVERY", 0}}, false},
        SkipCase{"11", "Analog Output", "ANALOGRATEMAX", {{"ANALOGRATEMIN@page", 0}, {"ANALOGOUTPUT", 0}}, false},
        SkipCase{"11 output on", "Analog Output", "ANALOGRATEMAX", {{"ANALOGRATEMIN@page", 0}, {"ANALOGOUTPUT", 1}}, true},
        SkipCase{"11 model 18", "Analog Output", "ANALOGRATEMAX", {{"ANALOGRATEMIN@page", 0}, {"ANALOGOUTPUT", 0}}, true, false, 18},
        SkipCase{"11 other menu", "Analog Output", "ANALOGRATEMAX", {{"ANALOGRATEMIN", 0}, {"ANALOGOUTPUT", 0}}, true},
        SkipCase{"12", "Analog Output", "SIGNANALOGRATEMIN", {}, false},
        SkipCase{"13", "Total B", "TOTALBUNIT", {{"FLOWMTRAUTOKUNIT", 1}, {"FLOWMTRKFACT", 1}}, false},
        SkipCase{"14", "Total B", "TOTALBUNIT", {{"FLOWMTRAUTOKUNIT", 0}, {"FLOWMTRKFACT", 0}}, false},
        SkipCase{"13/14 off", "Total B", "TOTALBUNIT", {{"FLOWMTRAUTOKUNIT", 0}, {"FLOWMTRKFACT", 1}}, true},
        SkipCase{"15", "Flow Rate B", "FLOWRATEBUNIT", {{"FLOWMTRAUTOKUNIT", 2}, {"FLOWMTRKFACT", 1}}, false},
        SkipCase{"16", "Flow Rate B", "FLOWRATEBUNIT", {{"FLOWMTRAUTOKUNIT", 0}, {"FLOWMTRKFACT", 0}}, false},
        SkipCase{"17", "Pulse Output", "PULSEAMOUNT", {{"PULSEMODE", 4}}, false},
        SkipCase{"17 off", "Pulse Output", "PULSEAMOUNT", {{"PULSEMODE", 3}}, true},
        SkipCase{"18", "Total", "ACCTOTALBCOMP", {{"SHOWACCTOTALAB", 1}}, false},
        SkipCase{"18 off", "Total", "ACCTOTALBCOMP", {{"SHOWACCTOTALAB", 2}}, true},
        SkipCase{"19", "Pulse Output", "PULSEFREQ", {}, false}),
    [](const ::testing::TestParamInfo<SkipCase>& info) {
        // Generated test names may hold only letters, digits and underscores, so every other
        // character of the label, such as the spaces and the slash in "13/14 off", becomes '_'.
        std::string name = std::string("rule_") + info.param.rule;
        // Casting to unsigned char keeps std::isalnum defined for chars with negative values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        // Appending the parameter index keeps the names unique even if two labels sanitize to the
        // same text.
        return name + "_" + std::to_string(info.index);
    });

// Only FIRST and SECOND at positions 0 and 1 are expected in page order; THIRD at position 4 and
// NEGATIVE at -1 must get no box.
TEST(GenericPage, PositionsOutsideTheMenuAndHiddenParametersAreNotPlaced)
{
    PageFixture fixture;
    fixture.add({"FIRST", 1, 0});
    fixture.add({"SECOND", 1, 1});
    fixture.add({"THIRD", 1, 4});
    fixture.add({"NEGATIVE", 1, -1});
    TabView& page = fixture.page("Settings");
    ASSERT_EQ(page.boxes().size(), 2u);
    EXPECT_EQ(page.boxes()[0]->objectName(), "boxFIRST");
    EXPECT_EQ(page.boxes()[1]->objectName(), "boxSECOND");

    // Hiding takes effect only through RebuildPage; afterwards SECOND's box is gone and FIRST is
    // still the first box.
    fixture.controller.FindParameter("SECOND")->setHidden(true);
    page.RebuildPage();
    ASSERT_EQ(page.boxes().size(), 1u);
    EXPECT_EQ(page.boxes()[0]->objectName(), "boxFIRST");
}

// Two parameters sharing position 0 must both be placed, with ALPHA's box before BETA's.
TEST(GenericPage, EqualPositionsAreBothPlacedInNameOrder)
{
    PageFixture fixture;
    fixture.add({"ALPHA", 1, 0});
    fixture.add({"BETA", 1, 0});
    TabView& page = fixture.page("Settings");
    ASSERT_EQ(page.boxes().size(), 2u);
    EXPECT_EQ(page.boxes()[0]->objectName(), "boxALPHA");
    EXPECT_EQ(page.boxes()[1]->objectName(), "boxBETA");
}

// One marker row: the FLOWMTRAUTOKUNIT setting, the device's code letter, and per choice 1 for
// enabled, 0 for disabled or -1 for hidden.
struct MarkerCase {
    int autoKUnit;
    std::string codeLetter;
    // enabled per choice; -1 for a hidden placeholder
    std::vector<int> state;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.autoKUnit << c.codeLetter; }

class ChoiceMarkers : public ::testing::TestWithParam<MarkerCase> {};

// Each choice string may carry a prefix ending in '-'. The page strips it from the caption and
// uses it to enable, disable or hide the button: "-" alone is a hidden placeholder, "-Gallon"
// shows as "Gallon", and "Plain" has no prefix.
TEST_P(ChoiceMarkers, PrefixesEnableDisableOrHideTheButtons)
{
    const MarkerCase& c = GetParam();
    PageFixture fixture;
    fixture.controller.device.codeLetter = c.codeLetter;
    fixture.setting("FLOWMTRAUTOKUNIT", c.autoKUnit);
    fixture.add({"UNIT", 1, 0, 1, 0, {"h-Litre/hour", "m-kg/h", "v-m3/h", "-", "-Gallon", "t-Ton", "Plain"}});
    TabView& page = fixture.page("Settings");
    // All buttons of a set are named after the parameter; the loop expects them in choice order,
    // each tagged with its index and hinted with the parameter name.
    const QList<QRadioButton*> buttons = page.findChildren<QRadioButton*>("UNIT");
    ASSERT_EQ(buttons.size(), 7);
    const QStringList captions = {"Litre/hour", "kg/h", "m3/h", "-", "Gallon", "Ton", "Plain"};
    for (int i = 0; i < 7; ++i) {
        QRadioButton* button = buttons[i];
        EXPECT_EQ(TabView::tagOf(button), i);
        EXPECT_EQ(TabView::hintOf(button), "UNIT");
        EXPECT_EQ(button->isHidden(), c.state[i] == -1) << i;
        // A hidden placeholder has no caption or enabled state to check.
        if (c.state[i] == -1) continue;
        EXPECT_EQ(button->text(), captions[i]) << i;
        EXPECT_EQ(button->isEnabled(), c.state[i] == 1) << i;
    }
}

// With unit 0 and letter S, the h, m, v and t choices are enabled and "-Gallon" is disabled. Unit
// 1 disables h and m, unit 2 disables h and v, and letter T disables "t-Ton". The placeholder and
// "Plain" do not change.
INSTANTIATE_TEST_SUITE_P(Table, ChoiceMarkers,
                         ::testing::Values(MarkerCase{0, "S", {1, 1, 1, -1, 0, 1, 1}},
                                           MarkerCase{1, "S", {0, 0, 1, -1, 0, 1, 1}},
                                           MarkerCase{2, "S", {0, 1, 0, -1, 0, 1, 1}},
                                           MarkerCase{0, "T", {1, 1, 1, -1, 0, 0, 1}}),
                         [](const ::testing::TestParamInfo<MarkerCase>& info) {
                             // This yields names such as "autoKUnit1_letterS"; the letter is
                             // appended unsanitized, so it must stay a plain letter.
                             return "autoKUnit" + std::to_string(info.param.autoKUnit) + "_letter" +
                                    info.param.codeLetter;
                         });

// Under FLOWMTRAUTOKUNIT 1, UNIT's value 0 points at the disabled "h-" choice, so none of its
// buttons is checked. MODE's value 1 checks its second button. COMADDLEGONOFF also holds 1, yet
// its first button is checked.
TEST(GenericPage, TheValueChecksItsButtonOnlyWhenEnabledAndCommandChoicesShowTheFirst)
{
    PageFixture fixture;
    fixture.setting("FLOWMTRAUTOKUNIT", 1);
    fixture.add({"UNIT", 1, 0, 1, 0, {"h-Litre/hour", "v-m3/h"}});
    fixture.add({"MODE", 1, 1, 1, 1, {"Off", "On"}});
    fixture.add({"COMADDLEGONOFF", 1, 2, 1, 1, {"Off", "On"}});
    TabView& page = fixture.page("Settings");
    for (QRadioButton* button : page.findChildren<QRadioButton*>("UNIT")) EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(page.findChildren<QRadioButton*>("MODE")[1]->isChecked());
    EXPECT_TRUE(page.findChildren<QRadioButton*>("COMADDLEGONOFF")[0]->isChecked());
}

// One layout row: the parameter name, which is also the test label, the number of choices, the
// grid rows they should fill, how many sit in row 0, and whether the box takes the full width.
struct ArrangementCase {
    const char* name;
    int count;
    int expectedRows;
    int firstRow;
    bool fullWidth;
};

void PrintTo(const ArrangementCase& c, std::ostream* os) { *os << c.count; }

class Arrangement : public ::testing::TestWithParam<ArrangementCase> {};

// Builds a set of count buttons named "C0", "C1" and so on, then reads each button's grid cell to
// count the rows used and the buttons in row 0. PULSEFREQ is added after a PULSEWIDTH parameter,
// as it is in the combined pulse box.
TEST_P(Arrangement, ChoiceSetsWrapByTheirCount)
{
    const ArrangementCase& c = GetParam();
    PageFixture fixture;
    std::vector<std::string> choices;
    for (int i = 0; i < c.count; ++i) choices.push_back(std::string("C").append(std::to_string(i)));
    if (std::string(c.name) == "PULSEFREQ") {
        fixture.add({"PULSEWIDTH", 1, 0});
        fixture.add({"PULSEFREQ", 1, 1, 1, 0, choices});
    } else {
        fixture.add({c.name, 1, 0, 1, 0, choices});
    }
    TabView& page = fixture.page("Settings");
    const QList<QRadioButton*> buttons = page.findChildren<QRadioButton*>(c.name);
    ASSERT_EQ(buttons.size(), c.count);
    // The first button's parent stands for the whole set; its layout must be a grid for the cell
    // positions to mean anything.
    auto* grid = qobject_cast<QGridLayout*>(buttons[0]->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    int rows = 0;
    int inFirstRow = 0;
    for (QRadioButton* button : buttons) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
        // rows ends as one more than the highest row index seen, e.g. rows 0 and 1 give 2.
        rows = std::max(rows, row + 1);
        if (row == 0) ++inFirstRow;
    }
    EXPECT_EQ(rows, c.expectedRows);
    EXPECT_EQ(inFirstRow, c.firstRow);
    EXPECT_EQ(page.boxes()[0]->width(), c.fullWidth ? TabView::kFullWidth : TabView::kHalfWidth);
}

// Up to eight choices stay in one row. Nine wrap as 5 + 4, twenty as 10 + 10, and twenty-five into
// three rows starting with 10; PULSEFREQ's thirteen take three rows with 6 first. Only the
// four-choice set keeps the half width.
INSTANTIATE_TEST_SUITE_P(Table, Arrangement,
                         ::testing::Values(ArrangementCase{"FOUR", 4, 1, 4, false},
                                           ArrangementCase{"FIVE", 5, 1, 5, true},
                                           ArrangementCase{"EIGHT", 8, 1, 8, true},
                                           ArrangementCase{"NINE", 9, 2, 5, true},
                                           ArrangementCase{"TWENTY", 20, 2, 10, true},
                                           ArrangementCase{"MANY", 25, 3, 10, true},
                                           ArrangementCase{"PULSEFREQ", 13, 3, 6, true}),
                         [](const ::testing::TestParamInfo<ArrangementCase>& info) {
                             // Names such as "NINE_9"; the names here are already alphanumeric.
                             return std::string(info.param.name) + "_" + std::to_string(info.param.count);
                         });

// Row fields in order are name, menu, position, access, value, choices, isFloat, isText, maxLength
// and text. PWDSETTINGS 7 is expected as four digits and TAGNUMBER 42 as seven, although its
// maxLength is 5.
TEST(GenericPage, EditsShowTheirValuesAsTheInstrumentDoes)
{
    PageFixture fixture;
    // FLOWRATEDEC is read by the page and not shown; the test expects ANALOGRATEMAX to get 2
    // decimals while RATE gets 1.
    fixture.setting("FLOWRATEDEC", 2);
    fixture.add({"PWDSETTINGS", 1, 0, 1, 7, {}, false, false, 4});
    fixture.add({"TAGNUMBER", 1, 1, 1, 42, {}, false, false, 5});
    // add returns the stored Parameter, so the float value is set before the page is built.
    fixture.add({"RATE", 1, 2, 1, 0, {}, true, false, 6}).setFloatValue(12.345f);
    fixture.add({"ANALOGRATEMAX", 1, 3, 1, 0, {}, true, false, 6}).setFloatValue(12.345f);
    fixture.add({"WHOLE", 1, 4, 1, 12});
    fixture.add({"ROUND", 1, 5, 1, 0, {}, true}).setFloatValue(12.0f);
    fixture.add({"COMADDLEGACY", 1, 6, 1, 3});
    // A text row with "blank" must show and store an empty string, while the other text row must
    // show and store its text with three leading spaces added.
    fixture.add({"HEADER", 1, 7, 1, 0, {}, false, true, 16, "blank"});
    fixture.add({"BRANDTEXT", 1, 8, 1, 0, {}, false, true, 16, "KESTRAVON"});
    TabView& page = fixture.page("Settings");
    // Looks up an edit by parameter name and dereferences it, so a missing edit crashes the test
    // rather than failing it.
    const auto text = [&](const char* name) { return page.findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(text("PWDSETTINGS"), "0007");
    // Shown whole although longer than the maximum length.
    EXPECT_EQ(text("TAGNUMBER"), "0000042");
    // Rounded to the page's decimals the edits would show another value than the one written:
    // a float keeps every digit it has.
    EXPECT_EQ(text("RATE"), "12.345");
    EXPECT_EQ(text("ANALOGRATEMAX"), "12.345");
    EXPECT_EQ(text("WHOLE"), "12");
    // A whole float such as 12.0 is shown without a decimal point.
    EXPECT_EQ(text("ROUND"), "12");
    // COMADDLEGACY and WHOLE are both integer edits with access 1, differing only in name,
    // position and value, yet COMADDLEGACY's edit must be disabled.
    EXPECT_FALSE(page.findChild<QLineEdit*>("COMADDLEGACY")->isEnabled());
    EXPECT_TRUE(page.findChild<QLineEdit*>("WHOLE")->isEnabled());
    EXPECT_EQ(text("HEADER"), "");
    EXPECT_EQ(fixture.controller.FindParameter("HEADER")->textValue, "");
    EXPECT_EQ(text("BRANDTEXT"), "   KESTRAVON");
    EXPECT_EQ(fixture.controller.FindParameter("BRANDTEXT")->textValue, "   KESTRAVON");
    // Masking keeps only the horizontal right flag, so vertical alignment bits do not affect the
    // check.
    EXPECT_EQ(page.findChild<QLineEdit*>("RATE")->alignment() & Qt::AlignRight, Qt::AlignRight);
    // The float value keeps its precision although the page's decimals are fewer.
    EXPECT_FLOAT_EQ(fixture.controller.FindParameter("RATE")->floatValue, 12.345f);
    // The page records 1 decimal for RATE and 2 for ANALOGRATEMAX, the latter following
    // FLOWRATEDEC, while both edits show all three digits.
    EXPECT_EQ(fixture.controller.FindParameter("RATE")->decimals, 1);
    EXPECT_EQ(fixture.controller.FindParameter("ANALOGRATEMAX")->decimals, 2);
}

TEST(GenericPage, TypedInputKeepsToTheMaximumLengthAndDigits)
{
    PageFixture fixture;
    fixture.add({"TAGNUMBER", 1, 0, 1, 42, {}, false, false, 5});
    fixture.add({"COUNT", 1, 1, 1, 12, {}, false, false, 3});
    fixture.add({"ANALOGRATEMIN", 1, 2, 1, 0, {}, false, false, 5});
    fixture.setting("ANALOGOUTPUT", 1);
    TabView& page = fixture.page("Settings");
    page.show();
    auto* tag = page.findChild<QLineEdit*>("TAGNUMBER");
    auto* count = page.findChild<QLineEdit*>("COUNT");
    auto* analog = page.findChild<QLineEdit*>("ANALOGRATEMIN");
    // Deleting from a text longer than the maximum works; typing more does not.
    tag->end(false);
    QTest::keyClick(tag, Qt::Key_Backspace);
    EXPECT_EQ(tag->text(), "000004");
    QTest::keyClicks(tag, "9");
    EXPECT_EQ(tag->text(), "000004");
    // From "12" with maxLength 3, "3x4" leaves "123": the 3 is accepted, x is not a digit, and 4
    // would make four characters.
    count->end(false);
    QTest::keyClicks(count, "3x4");
    EXPECT_EQ(count->text(), "123");
    // With ANALOGOUTPUT 1, a minus typed at the start of ANALOGRATEMIN's "0" is accepted, giving
    // "-0".
    analog->home(false);
    QTest::keyClicks(analog, "-");
    EXPECT_EQ(analog->text(), "-0");
}

// Each session mode gets a fresh fixture whose page is menu 10 with access 0 parameters. TOTALCOMP
// carries a value note, so it shows as a QLabel named after itself, in a bold, full-width box.
TEST(GenericPage, ReadOnlyDisplaysShowNotesAndClearButtonsInADeviceSession)
{
    for (const SessionMode mode : {SessionMode::smOffline, SessionMode::smDevice}) {
        PageFixture fixture;
        Parameter& total = fixture.add({"TOTALCOMP", 10, 0, 0, 0});
        total.setNotes("12.5", "l");
        total.hasValueNote = true;
        fixture.add({"GRANDTOTAL", 10, 1, 0});
        fixture.add({"FLOWRATE", 10, 2, 0});
        TabView& page = fixture.page("Runtime", 10, mode);
        auto* note = page.findChild<QLabel*>("TOTALCOMP");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(TabView::hintOf(note), "TOTALCOMP");
        EXPECT_TRUE(page.findChild<QGroupBox*>("boxTOTALCOMP")->font().bold());
        EXPECT_EQ(page.boxes()[0]->width(), TabView::kFullWidth);
        // Clear buttons exist only in a device session: one each for TOTALCOMP and GRANDTOTAL,
        // none for FLOWRATE, plus a "btnClear". clearButtonCount is 2 then and 0 offline.
        EXPECT_EQ(page.findChild<QPushButton*>("btnClearTOTALCOMP") != nullptr, mode == SessionMode::smDevice);
        EXPECT_EQ(page.findChild<QPushButton*>("btnClearGRANDTOTAL") != nullptr, mode == SessionMode::smDevice);
        EXPECT_EQ(page.findChild<QPushButton*>("btnClearFLOWRATE"), nullptr);
        EXPECT_EQ(page.clearButtonCount(), mode == SessionMode::smDevice ? 2 : 0);
        EXPECT_EQ(page.findChild<QPushButton*>("btnClear") != nullptr, mode == SessionMode::smDevice);
    }
}

// PULSEFREQ gets no box of its own; its 13 buttons sit in PULSEWIDTH's full-width box next to the
// width edit and lblMaxFrequency. Value 6 checks the seventh button. The expected frequencies here
// and in PageValuesTest fit 1000 / (2 × width): width 8 gives 62.5 and width 3 gives 166.67.
TEST(GenericPage, CombinedPulseBoxHoldsTheFrequenciesTheWidthAndTheMaximumFrequency)
{
    PageFixture fixture;
    fixture.add({"PULSEMODE", 1, 0, 1, 1, {"Off", "On"}});
    fixture.add({"PULSEWIDTH", 1, 1, 1, 8});
    std::vector<std::string> frequencies;
    for (int i = 0; i < 13; ++i) frequencies.push_back(std::string("F").append(std::to_string(i)));
    fixture.add({"PULSEFREQ", 1, 2, 1, 6, frequencies});
    TabView& page = fixture.page("Pulse Output");
    EXPECT_EQ(page.findChild<QGroupBox*>("boxPULSEFREQ"), nullptr);
    QGroupBox* box = page.findChild<QGroupBox*>("boxPULSEWIDTH");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width(), TabView::kFullWidth);
    EXPECT_EQ(box->findChildren<QRadioButton*>("PULSEFREQ").size(), 13);
    EXPECT_TRUE(box->findChildren<QRadioButton*>("PULSEFREQ")[6]->isChecked());
    EXPECT_NE(box->findChild<QLineEdit*>("PULSEWIDTH"), nullptr);
    EXPECT_EQ(box->findChild<QLabel*>("lblMaxFrequency")->text(), "62.50 Hz");
    EXPECT_DOUBLE_EQ(page.maxFrequency(), 62.5);
    EXPECT_TRUE(page.layoutValues().hasPulseFreq);

    // A key in the width edit selects "any other width" at once.
    auto* edit = box->findChild<QLineEdit*>("PULSEWIDTH");
    // One digit typed at the end of the width edit sets PULSEFREQ to 12, the thirteenth choice,
    // before focus leaves the edit.
    edit->end(false);
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(fixture.controller.FindParameter("PULSEFREQ")->value, 12);
}

// With only eight frequency choices there is no index 12, so the key only changes the text, "8"
// becoming "80", and PULSEFREQ stays 6.
TEST(GenericPage, AWidthKeyWithoutAChoiceTwelveDoesNothing)
{
    PageFixture fixture;
    fixture.add({"PULSEWIDTH", 1, 0, 1, 8});
    fixture.add({"PULSEFREQ", 1, 1, 1, 6, {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7"}});
    TabView& page = fixture.page("Pulse Output");
    auto* edit = page.findChild<QLineEdit*>("PULSEWIDTH");
    edit->end(false);
    QTest::keyClicks(edit, "0");
    EXPECT_EQ(edit->text(), "80");
    EXPECT_EQ(fixture.controller.FindParameter("PULSEFREQ")->value, 6);
}

// With model code 618 and analog output on, SIGNANALOGRATEMIN gets no box. Its sign appears on
// ANALOGRATEMIN as "-5", while ANALOGRATEMAX stays "50" and the page reports model618.
TEST(GenericPage, SignedAnalogueRangeOfModel618ShowsItsSign)
{
    PageFixture fixture;
    fixture.controller.device.modelCode = 618;
    fixture.setting("ANALOGOUTPUT", 1);
    fixture.add({"ANALOGRATEMIN", 1, 0, 1, 5});
    fixture.add({"ANALOGRATEMAX", 1, 1, 1, 50});
    Parameter& sign = fixture.add({"SIGNANALOGRATEMIN", 1, 2, 1, 0});
    sign.setValue(1);
    sign.setValue(1);  // the sign counts from the previous value
    TabView& page = fixture.page("Analog Output");
    EXPECT_EQ(page.findChild<QLineEdit*>("ANALOGRATEMIN")->text(), "-5");
    EXPECT_EQ(page.findChild<QLineEdit*>("ANALOGRATEMAX")->text(), "50");
    EXPECT_EQ(page.findChild<QGroupBox*>("boxSIGNANALOGRATEMIN"), nullptr);
    EXPECT_TRUE(page.model618());
}

}  // namespace
