// Values typed as a person types them, one key at a time, into every kind of
// control, against a simulated instrument: after each row of keys and the way
// the control was left, what it shows is what is stored, what the instrument
// holds after Write, what the saved file holds and what a fresh window shows
// after loading that file.
#include "TypedSession.h"

#include "pages/Tabviewclass.h"
#include "support/Screenshot.h"

#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <optional>

namespace {

using typingtest::Leave;
using typingtest::TypedSession;

// One step a person takes inside the focused control. `kind` selects which other field runRows
// reads: `text` for Retype and Type, `key` for Key and `choice` for Choose. Clear and Undo read
// none of them.
struct Act {
    enum Kind { Retype, Type, Clear, Undo, Key, Choose } kind;
    QString text = {};
    Qt::Key key = Qt::Key_unknown;
    int choice = 0;
};
// The helpers below build an Act by aggregate initialisation, so any field not given keeps its
// default. Text arrives as UTF-8 and is decoded here, before it reaches the driver.
Act retype(const char* text) { return {Act::Retype, QString::fromUtf8(text)}; }
Act type(const char* text) { return {Act::Type, QString::fromUtf8(text)}; }
Act clear() { return {Act::Clear}; }
Act undo() { return {Act::Undo}; }
// The empty braces fill `text` so that the key lands in the third field.
Act press(Qt::Key key) { return {Act::Key, {}, key}; }
// Key_unknown is spelled out only to reach the fourth field. `index` is later passed to
// person.choice together with the row's parameter.
Act choose(int index) { return {Act::Choose, {}, Qt::Key_unknown, index}; }

// One scripted edit: focus the parameter, perform `acts` in order, then leave by `leave`. `label`
// only names the row in failure traces.
struct Row {
    const char* label;
    std::string parameter;
    std::vector<Act> acts;
    Leave leave;
    // What the control shows once left; unset where only the agreement of the places counts.
    std::optional<QString> shows = std::nullopt;
    // Other parameters the row changes, checked the same way.
    std::vector<std::string> alsoChanged = {};
};

// The fixture holds no state. Each test builds its own TypedSession, and runRows drives it.
class TypedValues : public ::testing::Test {
protected:
    // Rows run in order against the same session, so each row starts from what the previous one
    // left behind. Rows labelled "again" rely on this: they retype the value the row before
    // stored. An ASSERT failure returns from runRows and skips the remaining rows, but the calling
    // test goes on.
    void runRows(TypedSession& session, const std::vector<Row>& rows)
    {
        ASSERT_TRUE(session.ready());
        for (const Row& row : rows) {
            // Every failure in this iteration carries the label, the parameter and the way of
            // leaving, so a failing row can be found among rows that share a parameter.
            SCOPED_TRACE(std::string(row.label) + " (" + row.parameter + ", left by " + nameOf(row.leave) + ")");
            testsupport::WindowDriver& person = session.person();
            // focus opens the parameter's page if needed and clicks its control. When no page
            // shows the parameter, the rest of the rows are pointless, so the run stops.
            ASSERT_TRUE(session.focus(row.parameter));
            for (const Act& act : row.acts) {
                switch (act.kind) {
                case Act::Retype: person.retype(act.text); break;
                case Act::Type: person.type(act.text); break;
                case Act::Clear: person.clearField(); break;
                case Act::Undo: person.undo(); break;
                case Act::Key: person.key(act.key); break;
                // The choice is looked up by the row's parameter, not by the focused control, so a
                // Choose act also moves the focus by its click.
                case Act::Choose: person.click(person.choice(row.parameter, act.choice)); break;
                }
            }
            // The same `leave` value is passed on to mismatches below, so a Write or Save already
            // done here is not done a second time.
            session.leave(row.leave);
            // After leaving, for example by OtherPage, the parameter's control may not be on the
            // shown page. control then gives nullptr, and the page is opened again so that shows
            // can read the control.
            if (person.control(row.parameter) == nullptr) person.openPageOf(row.parameter);
            // Rows without `shows`, such as the undo rows, are judged only by the agreement of
            // control, store, instrument, file and reloaded window.
            if (row.shows) {
                EXPECT_EQ(person.shows(row.parameter), *row.shows);
            }
            // The row's own parameter is checked first, then each of `alsoChanged`. For example,
            // every pulse width row also checks PULSEFREQ.
            std::vector<std::string> names{row.parameter};
            names.insert(names.end(), row.alsoChanged.begin(), row.alsoChanged.end());
            // An empty string means every place agrees. Otherwise the failure message lists one
            // mismatch per line.
            EXPECT_EQ(session.mismatches(names, row.leave), "");
        }
    }
};

// The expected texts record the limits this whole number keeps. "0" shows as "1", "123456" is cut
// to "1234", and the refused "x" of "7x" never shows.
TEST_F(TypedValues, WholeNumbersRetyped)
{
    TypedSession session("S482-P", true);
    runRows(session, {
        {"a new value", "FLOWRATECUTOFF", {retype("45")}, Leave::Tab, "45"},
        {"its own value again", "FLOWRATECUTOFF", {retype("45")}, Leave::Tab, "45"},
        {"its own value again, left for another page", "FLOWRATECUTOFF", {retype("45")}, Leave::OtherPage, "45"},
        {"a longer value", "FLOWRATECUTOFF", {retype("5000")}, Leave::Tab, "5000"},
        {"the longer value again", "FLOWRATECUTOFF", {retype("5000")}, Leave::Tab, "5000"},
        {"below the lower limit", "FLOWRATECUTOFF", {retype("0")}, Leave::Tab, "1"},
        {"the lower limit typed again", "FLOWRATECUTOFF", {retype("1")}, Leave::Tab, "1"},
        {"cleared and left", "FLOWRATECUTOFF", {clear()}, Leave::Tab, "1"},
        {"more digits than it holds", "FLOWRATECUTOFF", {retype("123456")}, Leave::Tab, "1234"},
        {"a key it refuses", "FLOWRATECUTOFF", {retype("7x")}, Leave::Tab, "7"},
        {"undone", "FLOWRATECUTOFF", {retype("77"), undo()}, Leave::Tab},
        {"undone twice", "FLOWRATECUTOFF", {retype("88"), undo(), undo()}, Leave::Tab},
        {"a digit taken back", "FLOWRATECUTOFF", {retype("123"), press(Qt::Key_Backspace)}, Leave::Tab, "12"},
        {"Write with the focus inside", "FLOWRATECUTOFF", {retype("12")}, Leave::Write, "12"},
        {"its own value, Write with the focus inside", "FLOWRATECUTOFF", {retype("12")}, Leave::Write, "12"},
        {"Save with the focus inside", "FLOWRATECUTOFF", {retype("0")}, Leave::Save, "1"},
    });
}

// Each value outside the range shows at the nearest limit: 300 shows as 255, and 0 shows as 1.
// TAGNUMBER is expected with leading zeros to seven places, and the password with leading zeros to
// four. BATTLIFE keeps showing "0" whatever is typed.
TEST_F(TypedValues, WholeNumbersAtTheirLimits)
{
    TypedSession session("S482-P", true);
    runRows(session, {
        {"above the upper limit", "COMADDRESS", {retype("300")}, Leave::Tab, "255"},
        {"the upper limit typed again", "COMADDRESS", {retype("255")}, Leave::Tab, "255"},
        {"the broadcast address", "COMADDRESS", {retype("0")}, Leave::OtherPage, "1"},
        {"a tag shown with its zeros", "TAGNUMBER", {retype("42")}, Leave::Tab, "0000042"},
        {"the tag as shown, retyped", "TAGNUMBER", {retype("0000042")}, Leave::Tab, "0000042"},
        {"six nines again", "ALARMHIGH", {retype("999999")}, Leave::Tab, "999999"},
        {"a password", "PWDSETTINGS", {retype("7")}, Leave::Save, "0007"},
        {"a value the device only reports", "BATTLIFE", {retype("761")}, Leave::Tab, "0"},
        {"more than its one-byte register holds", "BACKLIGHTTIME", {retype("294")}, Leave::Tab, "255"},
    });
}

// The default locale is switched to German, whose decimal separator is a comma. Typed commas and
// points are both accepted, yet every expected text uses a point.
TEST_F(TypedValues, DecimalNumbers)
{
    // The default locale is captured before it is changed, so it can be restored at the end of the
    // test.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The third argument is the option text the simulated instrument is created with.
    TypedSession session("S482-P", true, "EG-TA-ZL");
    runRows(session, {
        {"a new value", "PRESSRANGEMAX", {retype("12.5")}, Leave::Tab, "12.5"},
        {"its own value again", "PRESSRANGEMAX", {retype("12.5")}, Leave::OtherPage, "12.5"},
        {"a decimal comma", "PRESSRANGEMAX", {retype("12,75")}, Leave::Tab, "12.75"},
        {"a whole number", "PRESSRANGEMAX", {retype("16")}, Leave::Tab, "16"},
        {"the whole number again", "PRESSRANGEMAX", {retype("16")}, Leave::Tab, "16"},
        {"a separator first", "PRESSRANGEMAX", {retype(",5")}, Leave::Tab, "0.5"},
        {"cleared and left", "PRESSRANGEMAX", {clear()}, Leave::Tab, "0"},
        {"a second separator", "PRESSRANGEMAX", {retype("1..")}, Leave::Tab},
        {"undone", "PRESSRANGEMAX", {retype("3.25"), undo()}, Leave::Tab},
        {"Write with the focus inside", "PRESSRANGEMAX", {retype("3.25")}, Leave::Write, "3.25"},
        {"Save with the focus inside", "PRESSRANGEMAX", {retype("7,5")}, Leave::Save, "7.5"},
        {"more digits than the page shows", "PRESSATM", {retype("1.01325")}, Leave::Tab, "1.01325"},
    });
    // The screenshot is taken after all rows, so it shows the window as the last row left it.
    testsupport::saveScreenshot(&session.window(), "typed-decimals");
    // Later tests in the same process would otherwise still see the German default locale.
    QLocale::setDefault(before);
}

// The analog output is switched on by the first row. The first negative value then re-checks
// ANALOGOUTPUT, because that row lists it in `alsoChanged`. The sign rows expect "+8" to show as
// "8", "--9" as "-9", and a lone "-" as "0".
TEST_F(TypedValues, SignedRangeEndWithItsSignCompanion)
{
    TypedSession session("S618-P", true);
    runRows(session, {
        {"the analog output on", "ANALOGOUTPUT", {choose(1)}, Leave::Tab},
        {"a negative value", "ANALOGRATEMIN", {retype("-5")}, Leave::Tab, "-5", {"ANALOGOUTPUT"}},
        {"the negative value again", "ANALOGRATEMIN", {retype("-5")}, Leave::Tab, "-5"},
        {"the sign taken away", "ANALOGRATEMIN", {retype("5")}, Leave::Tab, "5"},
        {"a plus sign", "ANALOGRATEMIN", {retype("+8")}, Leave::OtherPage, "8"},
        {"a second minus", "ANALOGRATEMIN", {retype("--9")}, Leave::Tab, "-9"},
        {"a lone minus", "ANALOGRATEMIN", {retype("-")}, Leave::Tab, "0"},
        {"cleared and left", "ANALOGRATEMIN", {clear()}, Leave::Tab, "0"},
        {"undone", "ANALOGRATEMIN", {retype("-12"), undo()}, Leave::Tab},
        {"Write with the focus inside", "ANALOGRATEMAX", {retype("-250")}, Leave::Write, "-250"},
        {"Save with the focus inside", "ANALOGRATEMAX", {retype("250")}, Leave::Save, "250"},
    });
}

// Expected texts show the rules: input is cut to its first 16 characters, blanks before and after
// are removed, and "0" shows as an empty text.
TEST_F(TypedValues, Texts)
{
    TypedSession session("T263-P", true, "ZP");
    runRows(session, {
        {"a new text", "PRTHEADER1", {retype("PUMP 1")}, Leave::Tab, "PUMP 1"},
        {"the text again", "PRTHEADER1", {retype("PUMP 1")}, Leave::Tab, "PUMP 1"},
        {"the text again, left for another page", "PRTHEADER1", {retype("PUMP 1")}, Leave::OtherPage, "PUMP 1"},
        {"longer than it holds", "PRTHEADER1", {retype("ABCDEFGHIJKLMNOPQRST")}, Leave::Tab, "ABCDEFGHIJKLMNOP"},
        {"blanks after the text", "PRTHEADER1", {retype("PUMP 2  ")}, Leave::Tab, "PUMP 2"},
        {"blanks before the text", "PRTHEADER1", {retype("  PUMP 4")}, Leave::Tab, "PUMP 4"},
        {"blanks after the text, Save with the focus inside", "PRTHEADER1", {retype("PUMP 3 ")}, Leave::Save,
         "PUMP 3"},
        {"a zero, which stands for no text", "PRTHEADER1", {retype("0")}, Leave::Tab, ""},
        {"cleared and left", "PRTHEADER2", {retype("X"), clear()}, Leave::Tab, ""},
        {"undone", "PRTHEADER2", {retype("LINE"), undo()}, Leave::Tab},
        {"Write with the focus inside", "PRTHEADER3", {retype("Site 4")}, Leave::Write, "Site 4"},
        {"Save with the focus inside", "PRTHEADER3", {retype("Site 5")}, Leave::Save, "Site 5"},
    });
}

// Choices have no expected text. Only agreement across the places is checked, and the first row
// writes std::nullopt out.
TEST_F(TypedValues, Choices)
{
    TypedSession session("S482-P", true, "EG-TA-ZL");
    runRows(session, {
        {"a click", "COMPARITY", {choose(2)}, Leave::Tab, std::nullopt},
        {"the same choice again", "COMPARITY", {choose(2)}, Leave::OtherPage},
        {"an arrow key", "COMPARITY", {choose(1), press(Qt::Key_Right)}, Leave::Tab},
        {"Write with the focus on the choice", "LOGINTERVAL", {choose(3)}, Leave::Write},
        {"Save with the focus on the choice", "LOGINTERVAL", {choose(1)}, Leave::Save},
    });
}

// Times are stepped with arrow keys or entered with type rather than retype, so the keys go into
// the control as it stands instead of replacing its text.
TEST_F(TypedValues, ClockAndDate)
{
    TypedSession session("S482-P", true, "EG-TA-ZL");
    runRows(session, {
        {"a daily time one step up", "LOGDAILY1", {press(Qt::Key_Up)}, Leave::Tab},
        {"a daily time typed", "LOGDAILY1", {type("0745")}, Leave::Tab},
        {"a daily time, Write with the focus inside", "LOGDAILY2", {type("1930")}, Leave::Write},
        {"a daily time, Save with the focus inside", "LOGDAILY2", {press(Qt::Key_Down)}, Leave::Save},
        {"the logger's date one step up", "LOGDATE", {press(Qt::Key_Up)}, Leave::Tab},
    });
}

// A factor that is cleared, or typed as 0, is expected to show 1. Frequencies are expected exactly
// as typed.
TEST_F(TypedValues, LinearizationPairs)
{
    TypedSession session("S482-P", true);
    runRows(session, {
        {"a frequency", "FREQ0", {retype("1200")}, Leave::Tab, "1200"},
        {"the frequency again", "FREQ0", {retype("1200")}, Leave::Tab, "1200"},
        {"its factor", "MFACT0", {retype("985")}, Leave::Tab, "985"},
        {"the factor again", "MFACT0", {retype("985")}, Leave::OtherPage, "985"},
        {"a cleared factor, which is at least 1", "MFACT1", {clear()}, Leave::Tab, "1"},
        {"a factor of 0, Write with the focus inside", "MFACT2", {retype("0")}, Leave::Write, "1"},
        {"undone", "FREQ1", {retype("3400"), undo()}, Leave::Tab},
        {"Write with the focus inside", "FREQ1", {retype("3400")}, Leave::Write, "3400"},
        {"Save with the focus inside", "MFACT1", {retype("1010")}, Leave::Save, "1010"},
    });
}

// Every row lists PULSEFREQ in `alsoChanged`, so each width is checked together with that
// parameter's value in all places.
TEST_F(TypedValues, PulseWidth)
{
    TypedSession session("S482-P", true);
    runRows(session, {
        {"a width of the table", "PULSEWIDTH", {retype("8")}, Leave::Tab, "8", {"PULSEFREQ"}},
        {"the width again", "PULSEWIDTH", {retype("8")}, Leave::Tab, "8", {"PULSEFREQ"}},
        {"another width", "PULSEWIDTH", {retype("15")}, Leave::Tab, "15", {"PULSEFREQ"}},
        {"the other width again", "PULSEWIDTH", {retype("15")}, Leave::OtherPage, "15", {"PULSEFREQ"}},
        {"a long width", "PULSEWIDTH", {retype("5000")}, Leave::Tab, "5000", {"PULSEFREQ"}},
        {"the long width again", "PULSEWIDTH", {retype("5000")}, Leave::Tab, "5000", {"PULSEFREQ"}},
        {"cleared and left", "PULSEWIDTH", {clear()}, Leave::Tab, "0", {"PULSEFREQ"}},
        {"undone", "PULSEWIDTH", {retype("50"), undo()}, Leave::Tab, std::nullopt, {"PULSEFREQ"}},
        {"Write with the focus inside", "PULSEWIDTH", {retype("10")}, Leave::Write, "10", {"PULSEFREQ"}},
        {"Save with the focus inside", "PULSEWIDTH", {retype("7")}, Leave::Save, "7", {"PULSEFREQ"}},
    });
}

}  // namespace
