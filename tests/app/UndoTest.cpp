// Undo and Redo in the window against a simulated instrument, driven by keys
// and menus as a person drives them: a value typed and left, a choice, a
// configuration loaded, the controls' context menus; the device is never
// touched by them, and a read starts the history anew.
#include "app/Configform.h"
#include "app/UndoCommands.h"
#include "controller/ChangedValues.h"
#include "pages/Tabviewclass.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"
#include "ContextMenus.h"
#include "SimulatedWindowSuite.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;
using testsupport::WindowDriver;

class UndoSuite : public apptest::DumpingWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        startDumpingSuite({"--set", "PULSEWIDTH=10", "--set", "TOTALUNIT=1", "--set", "FLOWRATECUTOFF=45"});
    }
    // Clicks into the parameter's edit, types the text and leaves the edit by Tab.
    static void typeInto(WindowDriver& person, const std::string& name, const QString& text)
    {
        person.activate();
        ASSERT_TRUE(person.openPageOf(name)) << name;
        ASSERT_NE(qobject_cast<QLineEdit*>(person.control(name)), nullptr) << name;
        person.click(person.control(name));
        person.retype(text);
        person.tab();
        WindowDriver::settle();
    }
    static std::int64_t stored(const std::string& name) { return window->dataController.FindParameter(name)->getValue(); }
    static bool changed(const std::string& name)
    {
        return changes::isChanged(*window->dataController.FindParameter(name));
    }
    static bool marked(WindowDriver& person, const std::string& name)
    {
        return person.control(name) != nullptr && person.control(name)->property(TabView::kChanged).toBool();
    }
    static QString note() { return window->statusBar()->currentMessage(); }
    static void redoByCtrlY(WindowDriver& person) { person.key(Qt::Key_Y, Qt::ControlModifier); }

};

TEST_F(UndoSuite, ATypedValueComesBackWithItsDependentSettingAndGoesAgain)
{
    WindowDriver person(*window);
    connectAndRead(person);
    ASSERT_TRUE(person.openPageOf("PULSEWIDTH"));
    ASSERT_EQ(person.shows("PULSEWIDTH"), "10");

    typeInto(person, "PULSEWIDTH", "50");
    ASSERT_EQ(stored("PULSEWIDTH"), 50);
    // 50 ms is one of the frequency's own choices.
    ASSERT_EQ(person.checkedChoice("PULSEFREQ"), 8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(person, "PULSEWIDTH"); }, 3000));
    ASSERT_NE(person.focused(), person.control("PULSEWIDTH"));

    // Ctrl+Z where the focus went by Tab: the value, the choice and the mark are as read.
    person.undo();
    EXPECT_EQ(person.shows("PULSEWIDTH"), "10");
    EXPECT_EQ(stored("PULSEWIDTH"), 10);
    // The frequency shows the choice that stands for the width put back (10 ms).
    EXPECT_EQ(person.checkedChoice("PULSEFREQ"), 7);
    EXPECT_FALSE(changed("PULSEWIDTH"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !marked(person, "PULSEWIDTH"); }, 3000));
    EXPECT_EQ(window->dataController.FindParameter("PULSEWIDTH")->getOrigin(), ValueSource::Device);
    // The control undone is shown with the focus.
    EXPECT_EQ(person.focused(), person.control("PULSEWIDTH"));
    EXPECT_TRUE(note().startsWith("Undone: Pulse width.")) << note().toStdString();
    // The count beside the note keeps its caption whole while the note is long and the count changes.
    auto* countCaption = window->findChild<QLabel*>("lblChangeslbl");
    ASSERT_NE(countCaption, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return countCaption->width() >= countCaption->sizeHint().width(); }, 1000))
        << countCaption->width() << " < " << countCaption->sizeHint().width();
    testsupport::saveScreenshot(window.get(), "undone");

    // Ctrl+Y and Ctrl+Shift+Z make it again; the focus in the edit, which has no text of its own to undo.
    redoByCtrlY(person);
    EXPECT_EQ(person.shows("PULSEWIDTH"), "50");
    EXPECT_EQ(stored("PULSEWIDTH"), 50);
    EXPECT_EQ(person.checkedChoice("PULSEFREQ"), 8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return marked(person, "PULSEWIDTH"); }, 3000));
    EXPECT_EQ(window->dataController.FindParameter("PULSEWIDTH")->getOrigin(), ValueSource::Typed);
    person.undo();
    EXPECT_EQ(stored("PULSEWIDTH"), 10);
    person.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored("PULSEWIDTH"), 50);
    EXPECT_TRUE(note().startsWith("Redone: Pulse width.")) << note().toStdString();

    // Nothing further to redo: said so, and nothing changes.
    redoByCtrlY(person);
    EXPECT_EQ(note(), "Nothing to redo.");
    EXPECT_EQ(stored("PULSEWIDTH"), 50);
}

TEST_F(UndoSuite, AChoiceComesBackAndAReadStartsTheHistoryAnew)
{
    WindowDriver person(*window);
    connectAndRead(person);
    ASSERT_TRUE(person.openPageOf("TOTALUNIT"));
    ASSERT_EQ(person.checkedChoice("TOTALUNIT"), 1);
    person.click(person.choice("TOTALUNIT", 2));
    WindowDriver::settle();
    ASSERT_EQ(stored("TOTALUNIT"), 2);
    typeInto(person, "FLOWRATECUTOFF", "12");
    ASSERT_EQ(stored("FLOWRATECUTOFF"), 12);

    person.undo();
    EXPECT_EQ(stored("FLOWRATECUTOFF"), 45);
    EXPECT_EQ(stored("TOTALUNIT"), 2);
    person.undo();
    EXPECT_EQ(stored("TOTALUNIT"), 1);
    ASSERT_NE(person.shownPage(), nullptr);
    EXPECT_EQ(person.checkedChoice("TOTALUNIT"), 1);
    EXPECT_EQ(person.focused(), person.choice("TOTALUNIT", 1));
    EXPECT_FALSE(changed("TOTALUNIT"));

    // Made again, then read: the device's values replace the edits, and there is nothing to undo.
    redoByCtrlY(person);
    ASSERT_EQ(stored("TOTALUNIT"), 2);
    person.messages.answerWith({MessageAnswer::Yes, MessageAnswer::Yes});
    person.press(window->menuReadFromDevice);
    person.activate();
    ASSERT_EQ(stored("TOTALUNIT"), 1);
    person.undo();
    EXPECT_EQ(note(), "Nothing to undo.");
    EXPECT_EQ(stored("TOTALUNIT"), 1);
}

TEST_F(UndoSuite, ALoadedConfigurationIsOneStep)
{
    WindowDriver person(*window);
    connectAndRead(person);
    typeInto(person, "FLOWRATECUTOFF", "12");
    typeInto(person, "PULSEWIDTH", "50");
    const std::string file = dumpFolder->file("edited.kvc");
    ASSERT_TRUE(person.save(file));
    person.activate();
    // Both put back by hand, as read.
    person.undo();
    person.undo();
    ASSERT_EQ(stored("FLOWRATECUTOFF"), 45);
    ASSERT_EQ(stored("PULSEWIDTH"), 10);

    person.load(file);
    person.activate();
    ASSERT_EQ(stored("FLOWRATECUTOFF"), 12);
    ASSERT_EQ(stored("PULSEWIDTH"), 50);
    person.undo();
    EXPECT_TRUE(note().startsWith("Undone: load of edited.kvc.")) << note().toStdString();
    EXPECT_EQ(stored("FLOWRATECUTOFF"), 45);
    EXPECT_EQ(stored("PULSEWIDTH"), 10);
    EXPECT_EQ(window->dataController.FindParameter("FLOWRATECUTOFF")->getOrigin(), ValueSource::Device);
    EXPECT_TRUE(changes::changedParameters(window->dataController).empty());
    ASSERT_TRUE(person.openPageOf("PULSEWIDTH"));
    EXPECT_EQ(person.shows("PULSEWIDTH"), "10");
    redoByCtrlY(person);
    EXPECT_EQ(stored("FLOWRATECUTOFF"), 12);
    EXPECT_EQ(stored("PULSEWIDTH"), 50);
    EXPECT_EQ(person.shows("PULSEWIDTH"), "50");
}

TEST_F(UndoSuite, TheContextMenuNamesWhatItUndoesAndAWriteStaysOnTheDevice)
{
    WindowDriver person(*window);
    connectAndRead(person);
    typeInto(person, "FLOWRATECUTOFF", "12");
    person.write();
    person.activate();
    ASSERT_EQ(deviceValue("FLOWRATECUTOFF"), "12");

    ASSERT_TRUE(person.openPageOf("FLOWRATECUTOFF"));
    QWidget* cutOff = person.control("FLOWRATECUTOFF");
    // Nothing undone yet: Redo is offered but not enabled.
    EXPECT_FALSE(apptest::chooseFromContextMenu(cutOff, cutOff->rect().center(), "Redo Cut-off time"));
    cutOff = person.control("FLOWRATECUTOFF");
    ASSERT_TRUE(apptest::chooseFromContextMenu(cutOff, cutOff->rect().center(), "Undo Cut-off time"));
    EXPECT_EQ(person.shows("FLOWRATECUTOFF"), "45");
    EXPECT_EQ(stored("FLOWRATECUTOFF"), 45);
    // The configuration only: the device keeps what was written.
    EXPECT_EQ(deviceValue("FLOWRATECUTOFF"), "12");

    cutOff = person.control("FLOWRATECUTOFF");
    ASSERT_TRUE(apptest::chooseFromContextMenu(cutOff, cutOff->rect().center(), "Redo Cut-off time",
                                               QContextMenuEvent::Keyboard));
    EXPECT_EQ(person.shows("FLOWRATECUTOFF"), "12");
    EXPECT_EQ(deviceValue("FLOWRATECUTOFF"), "12");
}

}  // namespace
