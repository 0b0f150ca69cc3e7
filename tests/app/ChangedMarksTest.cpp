// The window against a simulated instrument, driven as a person: values typed
// since the last read are marked on their boxes, their page's node and in the
// identification area; the context menus put them back; a write followed by a
// read clears the marks. Ctrl+F finds a control by caption or shown value, and
// every control's tooltip carries the limits the editing rules apply.
#include "app/ChangedMarks.h"
#include "app/Configform.h"
#include "app/FindField.h"
#include "controller/ValueOrigins.h"
#include "pages/Tabviewclass.h"
#include "support/Screenshot.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"
#include "ContextMenus.h"
#include "SimulatedWindowSuite.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;
using apptest::chooseFromContextMenu;
using apptest::chooseFromOpenMenu;
using testsupport::WindowDriver;

QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& caption)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if ((*it)->text(0) == caption && (*it)->parent() != nullptr) return *it;
    return nullptr;
}

QGroupBox* boxOf(QWidget* control)
{
    for (QWidget* at = control; at != nullptr; at = at->parentWidget())
        if (auto* box = qobject_cast<QGroupBox*>(at)) return box;
    return nullptr;
}

bool marked(QWidget* control)
{
    QGroupBox* box = boxOf(control);
    return box != nullptr && box->title().startsWith(QString::fromUtf8("\u25CF ")) && box->font().bold() &&
           control->property(TabView::kChanged).toBool();
}

class ChangedMarksSuite : public apptest::DumpingWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        startDumpingSuite({"--set", "FLOWRATECUTOFF=45", "--set", "ANALOGOUTPUT=1", "--set", "ALARMHIGH=250000",
                           "--set", "TAGNUMBER=4711"});
    }
    static void readAgain(WindowDriver& person)
    {
        person.messages.answerWith({MessageAnswer::Yes});
        person.press(window->menuReadFromDevice);
        person.activate();
    }
    static QLineEdit* typeInto(WindowDriver& person, const std::string& name, const QString& text)
    {
        // A context menu may have had the activation last.
        person.activate();
        EXPECT_TRUE(person.openPageOf(name)) << name;
        auto* edit = qobject_cast<QLineEdit*>(person.control(name));
        if (edit == nullptr) return nullptr;
        person.click(edit);
        person.retype(text);
        person.tab();
        WindowDriver::settle();
        return edit;
    }
    static QString changesShown() { return window->findChild<QLabel*>("lblChanges")->text(); }

};

TEST_F(ChangedMarksSuite, TypedValuesAreMarkedUntilRevertedOrWrittenAndReadBack)
{
    WindowDriver person(*window);
    connectAndRead(person);
    EXPECT_EQ(changesShown(), "none");
    QTreeWidgetItem* flowRate = nodeNamed(window->navigationTree, "Flow Rate");
    ASSERT_NE(flowRate, nullptr);

    QLineEdit* cutOff = typeInto(person, "FLOWRATECUTOFF", "12");
    ASSERT_NE(cutOff, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(cutOff); }, 3000));
    QLineEdit* alarm = typeInto(person, "ALARMHIGH", "300000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(alarm); }, 3000));
    EXPECT_TRUE(flowRate->font(0).bold());
    EXPECT_EQ(flowRate->toolTip(0), "2 values changed since the last read or load");
    EXPECT_EQ(changesShown(), "2");
    EXPECT_TRUE(cutOff->toolTip().contains("Changed: the last read or load gave 45"));
    EXPECT_TRUE(cutOff->accessibleDescription().contains("Changed: the last read or load gave 45"));
    testsupport::saveScreenshot(window.get(), "changed-marks");

    // A control's own menu puts its value back, and its page is as it was read.
    ASSERT_TRUE(chooseFromContextMenu(cutOff, cutOff->rect().center(), app::ChangedMarks::kRevertValue));
    EXPECT_EQ(cutOff->text(), "45");
    EXPECT_FALSE(marked(cutOff));
    EXPECT_EQ(window->dataController.FindParameter("FLOWRATECUTOFF")->getOrigin(), ValueSource::Device);
    EXPECT_EQ(changesShown(), "1");
    EXPECT_EQ(flowRate->toolTip(0), "1 value changed since the last read or load");
    // Nothing left to revert on this control: the entry is offered but not enabled.
    EXPECT_FALSE(chooseFromContextMenu(cutOff, cutOff->rect().center(), app::ChangedMarks::kRevertValue));

    // The page's node reverts the rest of the page.
    typeInto(person, "FLOWRATECUTOFF", "7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changesShown() == "2"; }, 3000));
    QTreeWidget* tree = window->navigationTree;
    tree->scrollToItem(flowRate);
    ASSERT_TRUE(chooseFromContextMenu(tree->viewport(), tree->visualItemRect(flowRate).center(),
                                      app::ChangedMarks::kRevertPage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changesShown() == "none"; }, 3000));
    cutOff = qobject_cast<QLineEdit*>(person.control("FLOWRATECUTOFF"));
    alarm = qobject_cast<QLineEdit*>(person.control("ALARMHIGH"));
    EXPECT_EQ(cutOff->text(), "45");
    EXPECT_EQ(window->dataController.FindParameter("ALARMHIGH")->getValue(), 250000);
    EXPECT_FALSE(marked(cutOff));
    EXPECT_FALSE(marked(alarm));
    EXPECT_FALSE(flowRate->font(0).bold());
    EXPECT_TRUE(flowRate->toolTip(0).isEmpty());

    // Written, the marks stay: the device is not read yet. Read back, they go, and the device holds the value.
    cutOff = typeInto(person, "FLOWRATECUTOFF", "12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(cutOff); }, 3000));
    person.write();
    person.activate();
    EXPECT_EQ(deviceValue("FLOWRATECUTOFF"), "12");
    ASSERT_TRUE(person.openPageOf("FLOWRATECUTOFF"));
    EXPECT_TRUE(marked(person.control("FLOWRATECUTOFF")));
    readAgain(person);
    ASSERT_TRUE(person.openPageOf("FLOWRATECUTOFF"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changesShown() == "none"; }, 3000));
    EXPECT_EQ(person.shows("FLOWRATECUTOFF"), "12");
    EXPECT_FALSE(marked(person.control("FLOWRATECUTOFF")));
}

}  // namespace

namespace {

TEST_F(ChangedMarksSuite, CtrlFFindsAControlByCaptionNameOrShownValueAndEnterFocusesIt)
{
    WindowDriver person(*window);
    connectAndRead(person);
    auto* find = window->findChild<app::FindField*>();
    ASSERT_NE(find, nullptr);

    struct Case {
        const char* typed;
        const char* parameter;
        const char* page;
        bool fromList;  // Down into the list, then Enter there; else Enter in the field
    };
    const Case cases[] = {
        {"cut-off", "FLOWRATECUTOFF", "Flow Rate", false},  // caption
        {"4711", "TAGNUMBER", "Device Info", true},         // the value the control shows
        {"alarmhigh", "ALARMHIGH", "Flow Rate", false},     // parameter name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(person.openPage("Total"));
        person.key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(find->isVisible());
        ASSERT_EQ(person.focused(), find->field());
        person.type(QString::fromLatin1(c.typed));
        ASSERT_GE(find->matches()->count(), 1);
        EXPECT_TRUE(find->matches()->item(0)->text().contains(QString::fromLatin1(c.parameter)));
        if (std::string(c.typed) == "cut-off") {
            // What the list says of it: caption, shown value, unit, page and name.
            const QString line = find->matches()->item(0)->text();
            const auto cutOff = QString::number(window->dataController.FindParameter("FLOWRATECUTOFF")->getValue());
            EXPECT_EQ(line, "Cut-off time: " + cutOff + " seconds  (Flow Rate, FLOWRATECUTOFF)");
            testsupport::saveScreenshot(window.get(), "find-field");
        }
        if (c.fromList) {
            person.key(Qt::Key_Down);
            ASSERT_EQ(person.focused(), find->matches());
        }
        person.key(Qt::Key_Return);
        EXPECT_FALSE(find->isVisible());
        ASSERT_NE(person.shownPage(), nullptr);
        EXPECT_EQ(person.shownPage()->caption(), c.page);
        EXPECT_EQ(person.focused(), person.control(c.parameter));
    }

    // Escape closes the field and a text nothing has lists nothing.
    person.key(Qt::Key_F, Qt::ControlModifier);
    person.type(QStringLiteral("no such thing"));
    EXPECT_EQ(find->matches()->count(), 0);
    person.key(Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
}

// The tooltip names the limits; typing beyond them shows that they are the
// ones the page applies, and the status line says what was taken.
TEST_F(ChangedMarksSuite, TooltipsCarryTheLimitsTheEditingRulesApply)
{
    WindowDriver person(*window);
    connectAndRead(person);
    struct Case {
        const char* parameter;
        const char* register_;  // "Register N, kind, size"
        const char* allowed;
        const char* typed;      // beyond a limit, within what the edit lets be typed
        double taken;
    };
    const Case cases[] = {
        {"FLOWRATECUTOFF", "Register 1106, whole number, 2 bytes", "1 to 65535", "0", 1},
        {"KFACTFLOWMTR", "Register 1152, whole number, 4 bytes", "1 to 4294967295", "0", 1},
        {"COMADDRESS", "Register 1600, whole number, 1 byte", "1 to 255", "0", 1},
        {"BACKLIGHTTIME", "Register 1704, whole number, 1 byte", "0 to 255", "300", 255},
        {"ANALOGRATEMIN", "Register 1252, decimal number, 4 bytes", "at least 0", "-5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        ASSERT_TRUE(person.openPageOf(c.parameter));
        QWidget* control = person.control(c.parameter);
        ASSERT_NE(control, nullptr);
        const QString tip = control->toolTip();
        EXPECT_TRUE(tip.contains(QString::fromLatin1(c.register_))) << tip.toStdString();
        EXPECT_TRUE(tip.contains("\nAllowed: " + QString::fromLatin1(c.allowed) + "\n")) << tip.toStdString();
        EXPECT_TRUE(control->accessibleDescription().contains("Allowed: " + QString::fromLatin1(c.allowed)));
        typeInto(person, c.parameter, QString::fromLatin1(c.typed));
        const Parameter* parameter = window->dataController.FindParameter(c.parameter);
        const double stored = parameter->isFloat() ? parameter->getFloatValue() : static_cast<double>(parameter->getValue());
        EXPECT_EQ(stored, c.taken);
        const QString note = window->statusBar()->currentMessage();
        EXPECT_TRUE(note.startsWith(QString::fromLocal8Bit(parameter->getText()) + ": " + c.typed + " is "))
            << note.toStdString();
    }
    EXPECT_EQ(window->statusBar()->currentMessage(), "Flow rate at 4 mA: -5 is below the lowest value 0; 0 was taken.");
    typeInto(person, "FLOWRATECUTOFF", "0");
    EXPECT_EQ(window->statusBar()->currentMessage(), "Cut-off time: 0 is below the lowest value 1; 1 was taken.");
    testsupport::saveScreenshot(window.get(), "limit-note");

    // A limit that follows another value follows it in the tooltip as well.
    ASSERT_TRUE(person.openPageOf("KFACTFLOWMTRDEC"));
    person.click(person.choice("KFACTFLOWMTRDEC", 6));
    WindowDriver::settle();
    QWidget* kFactor = person.control("KFACTFLOWMTR");
    ASSERT_TRUE(QTest::qWaitFor([&] { return kFactor->toolTip().contains("\nAllowed: 10 to 4294967295\n"); }, 3000))
        << kFactor->toolTip().toStdString();
    person.messages.answerWith({MessageAnswer::Ok});
    typeInto(person, "KFACTFLOWMTR", "0.000005");
    EXPECT_EQ(window->dataController.FindParameter("KFACTFLOWMTR")->getValue(), 10);

    // The rest of what a control says of itself, and a display's "read only".
    const QString cutOffTip = person.openPageOf("FLOWRATECUTOFF") ? person.control("FLOWRATECUTOFF")->toolTip() : QString();
    EXPECT_TRUE(cutOffTip.contains("Cut-off time (FLOWRATECUTOFF)\nRegister 1106")) << cutOffTip.toStdString();
    EXPECT_TRUE(cutOffTip.contains("\nUnit: seconds\n"));
    EXPECT_TRUE(cutOffTip.endsWith("\nDefault: 30 seconds"));
    auto* peak = person.shownPage()->findChild<QLabel*>("FLOWRATEPEAK");
    ASSERT_NE(peak, nullptr);
    EXPECT_TRUE(peak->toolTip().endsWith("\nRead only")) << peak->toolTip().toStdString();

    // The default is the default configuration's: saved anew, the tooltip names the new one.
    typeInto(person, "FLOWRATECUTOFF", "25");
    person.messages.answerWith({MessageAnswer::Yes, MessageAnswer::Ok});
    person.press(window->menuSaveDefaultConfig);
    QWidget* cutOff = person.control("FLOWRATECUTOFF");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cutOff->toolTip().endsWith("\nDefault: 25 seconds"); }, 3000))
        << cutOff->toolTip().toStdString();
}

// A value never read keeps its warning in the tooltip, with the rest added; reverted, it is not read again.
TEST_F(ChangedMarksSuite, ANotReadTooltipKeepsItsWarningBesideTheLimits)
{
    WindowDriver person(*window);
    connectWithoutReading();
    person.activate();
    ASSERT_TRUE(person.openPageOf("FLOWRATECUTOFF"));
    QWidget* cutOff = person.control("FLOWRATECUTOFF");
    const QString defaultShown = person.shows("FLOWRATECUTOFF");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cutOff->property(TabView::kNotRead).toBool(); }, 3000));
    EXPECT_TRUE(cutOff->toolTip().startsWith(QString::fromLatin1(controller::kNotReadTip) + "\n\n"));
    EXPECT_TRUE(cutOff->toolTip().contains("\nAllowed: 1 to 65535\n"));
    // The session began from the default configuration: a value typed differs from it, and put
    // back it is again a value not read, which a write leaves alone.
    typeInto(person, "FLOWRATECUTOFF", "12");
    cutOff = person.control("FLOWRATECUTOFF");
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(cutOff); }, 3000));
    EXPECT_FALSE(cutOff->property(TabView::kNotRead).toBool());
    EXPECT_FALSE(cutOff->toolTip().contains("not read"));
    ASSERT_TRUE(chooseFromContextMenu(cutOff, cutOff->rect().center(), app::ChangedMarks::kRevertValue,
                                      QContextMenuEvent::Keyboard));
    EXPECT_EQ(person.shows("FLOWRATECUTOFF"), defaultShown);
    EXPECT_TRUE(window->dataController.IsNotRead(*window->dataController.FindParameter("FLOWRATECUTOFF")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cutOff->property(TabView::kNotRead).toBool(); }, 3000));
    EXPECT_FALSE(marked(cutOff));
    EXPECT_TRUE(cutOff->toolTip().startsWith(QString::fromLatin1(controller::kNotReadTip)));
}

}  // namespace

namespace {

// Shift+F10 asks the control with the focus for its menu, as the menu key does: an edit's own
// entries and its revert, and on the tree the page's revert.
TEST_F(ChangedMarksSuite, ShiftF10OpensTheMenuOfTheControlWithTheFocus)
{
    WindowDriver person(*window);
    connectAndRead(person);
    ASSERT_TRUE(person.openPageOf("FLOWRATECUTOFF"));
    const QString read = person.shows("FLOWRATECUTOFF");
    QLineEdit* cutOff = typeInto(person, "FLOWRATECUTOFF", read == "33" ? "34" : "33");
    ASSERT_NE(cutOff, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(cutOff); }, 3000));
    person.click(cutOff);
    ASSERT_EQ(QApplication::focusWidget(), cutOff);
    QTest::keyClick(cutOff, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(chooseFromOpenMenu(app::ChangedMarks::kRevertValue));
    EXPECT_EQ(cutOff->text(), read);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changesShown() == "none"; }, 3000));

    cutOff = typeInto(person, "FLOWRATECUTOFF", read == "7" ? "8" : "7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changesShown() == "1"; }, 3000));
    QTreeWidget* tree = window->navigationTree;
    QTreeWidgetItem* flowRate = nodeNamed(tree, "Flow Rate");
    ASSERT_NE(flowRate, nullptr);
    tree->scrollToItem(flowRate);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(flowRate).center());
    ASSERT_EQ(tree->currentItem(), flowRate);
    ASSERT_TRUE(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(chooseFromOpenMenu(app::ChangedMarks::kRevertPage));
    EXPECT_TRUE(QTest::qWaitFor([&] { return changesShown() == "none"; }, 3000));
}

}  // namespace

namespace {

// The high flow alarm is typed in tenths of the flow unit (one flow-rate decimal): its tooltip and
// spoken description say the unit and the scale, and no sentence ends twice.
TEST_F(ChangedMarksSuite, AValueTypedScaledSaysItsUnitAndScale)
{
    WindowDriver person(*window);
    connectAndRead(person);
    ASSERT_TRUE(person.openPageOf("ALARMHIGH"));
    QWidget* alarm = person.control("ALARMHIGH");
    ASSERT_NE(alarm, nullptr);
    const Parameter* shown = window->dataController.FindParameter("ALARMHIGHSET");
    ASSERT_NE(shown, nullptr);
    const QString unit = QString::fromLocal8Bit(shown->unitNote);
    ASSERT_FALSE(unit.isEmpty());
    const QString scale = "Typed in tenths of " + unit + ": 250000 means 25000.0 " + unit + ".";
    EXPECT_TRUE(alarm->toolTip().contains(scale)) << alarm->toolTip().toStdString();
    EXPECT_TRUE(alarm->accessibleDescription().contains(scale)) << alarm->accessibleDescription().toStdString();
    for (QWidget* control : person.shownPage()->findChildren<QWidget*>())
        EXPECT_FALSE(control->accessibleDescription().contains("..")) << control->objectName().toStdString() << ": "
                                                                      << control->accessibleDescription().toStdString();
}

}  // namespace
