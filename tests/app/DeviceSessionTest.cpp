// A device session in the main window against a simulated instrument: the
// data logger's clock as the user types it, and a read that fails right
// after the device was found.
#include "app/Configform.h"
#include "portsetup/Modbus.h"
#include "platform/WritableDirectory.h"
#include "pages/Tabviewclass.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"
#include "support/TextHelpers.h"
#include "support/WindowDriver.h"
#include "DeviceSessionFixture.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using testsupport::countOf;

namespace {

using apptest::DeviceSession;
using platform::MessageAnswer;

// Each change of the logger's clock picker is written to the device at once:
// a typed time must arrive whole, not digit by digit.
TEST(DeviceSession, TheLoggerTimeIsWrittenOnceItIsTypedWhole)
{
    DeviceSession session({"--options", "ZL", "--set", "LOGTIME=83000"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    const std::size_t logSizeBefore = simtest::readFile(platform::writablePath("changes/S482-P-0012345.csv")).size();
    TEConfigForm& window = *session.window;
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Yes});
    window.btnConnectDeviceClick();
    ASSERT_EQ(window.session().sessionMode, SessionMode::smDevice);

    const auto found = window.navigationTree->findItems("Datalogging", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    window.navigationTree->setCurrentItem(found.front());
    auto* page = qobject_cast<TabView*>(window.pcMainPageControl->currentWidget());
    ASSERT_NE(page, nullptr);
    QTimeEdit* picker = page->timePicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isEnabled());
    ASSERT_EQ(picker->time(), QTime(8, 30, 0));

    // The read's progress window goes once its tail has passed; then the main window is the active one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* progress = dynamic_cast<QWidget*>(window.dataController.ProgressDialog());
        return progress == nullptr || !progress->isVisible();
    }, 5000));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));
    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    picker->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(picker, "12");
    // Nothing reached the device while typing, and the picker kept the focus.
    EXPECT_EQ(session.deviceValue("LOGTIME"), "83000");
    EXPECT_TRUE(picker->hasFocus());

    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(session.deviceValue("LOGTIME"), "123000");
    // A step of the arrow keys is a whole time of its own.
    picker->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(session.deviceValue("LOGTIME"), "123100");
    EXPECT_TRUE(messages.shown().size() == 1u) << messages.shown().back().text;
    // Each time sent is in the instrument's change log, as a write of the whole configuration would be.
    const std::string log = simtest::readFile(platform::writablePath("changes/S482-P-0012345.csv"));
    const std::string logged = log.substr(logSizeBefore);
    EXPECT_EQ(countOf(logged, ";LOGTIME;"), 2) << logged;
    EXPECT_EQ(countOf(logged, ";written\r\n"), 2) << logged;
}

// The instrument answers the eight requests of its identification, then falls
// silent before the read.
TEST(DeviceSession, AFailedReadAfterConnectShowsTheDefaultsAsUnwritten)
{
    DeviceSession session({"--silent-after", "8"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    TEConfigForm& window = *session.window;
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::Yes});
        window.btnConnectDeviceClick();
        std::vector<std::string> titles;
        for (const auto& message : messages.shown()) titles.push_back(message.title);
        EXPECT_EQ(titles, (std::vector<std::string>{"Connect Device", "Read Device"}));
    }
    ASSERT_EQ(window.session().sessionMode, SessionMode::smDevice);
    // The pages show the model's defaults, which the device does not hold.
    EXPECT_FALSE(window.pages().empty());
    EXPECT_TRUE(window.session().configChanged);

    // So leaving the device asks first.
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Cancel});
    window.btnConnectDeviceClick();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, "Disconnect device");
    EXPECT_EQ(window.session().sessionMode, SessionMode::smDevice);
}

// A configuration file loaded into a device session: a file cut short is
// refused, values that do not read or do not fit are named in the one message
// after the load, and a setting the file left out is named before the write,
// which sends its default only when the user agrees.
TEST(DeviceSession, AFileNamesEveryValueItDoesNotHold)
{
    DeviceSession session({"--set", "FLOWRATEDEC=2", "--set", "ANALOGRATEMAX=500", "--set", "TAGNUMBER=4242"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    TEConfigForm& window = *session.window;
    ASSERT_TRUE(session.connectAndRead());
    DataController& controller = window.dataController;
    ASSERT_EQ(controller.FindParameter("TAGNUMBER")->getValue(), 4242);
    const std::string full = session.program.folder.file("full.kvc");
    ASSERT_TRUE(controller.saveConfiguration(full, '='));
    const std::string text = session.program.folder.read("full.kvc");

    const std::string cut = session.program.folder.write("cut.kvc", text.substr(0, text.find("[OTHERS]") - 4));
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({cut});
        window.btnLoadConfigurationClick();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text.rfind("The file " + cut + " is incomplete: it lacks the device identity", 0),
                  0u)
            << messages.shown()[0].text;
    }
    EXPECT_EQ(controller.FindParameter("TAGNUMBER")->getValue(), 4242);
    EXPECT_FALSE(window.session().configChanged);

    // Hand-edited: one value too large for its register, one that is no number, one line taken out.
    std::string edited;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start) + 2;
        std::string line = text.substr(start, end - start);
        if (line.rfind("FLOWRATEDEC ", 0) == 0) line = "FLOWRATEDEC         = 257\r\n";
        if (line.rfind("ANALOGRATEMAX ", 0) == 0) line = "ANALOGRATEMAX       = 12.5abc\r\n";
        if (line.rfind("TAGNUMBER ", 0) == 0) line.clear();
        edited += line;
        start = end;
    }
    const std::string hand = session.program.folder.write("hand.kvc", edited);
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({hand});
        window.btnLoadConfigurationClick();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text,
                  "Loaded configuration from " + hand +
                      ".\r\n\r\nThese values could not be read and show their defaults; a write leaves the device's "
                      "own values for them: ANALOGRATEMAX = 12.5abc.\r\n"
                      "These values are outside what their parameters take and were not loaded; each parameter keeps "
                      "its value: FLOWRATEDEC = 257 (takes 0 to 255).");
    }
    EXPECT_EQ(controller.FindParameter("FLOWRATEDEC")->getValue(), 2);
    EXPECT_EQ(controller.FindParameter("ANALOGRATEMAX")->getFloatValue(), 1000.0f);
    EXPECT_EQ(controller.FindParameter("TAGNUMBER")->getValue(), 0);

    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::Ok, MessageAnswer::No});
        window.btnWriteToDeviceClick();
        ASSERT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(messages.shown()[1].text, "These parameters are not in the file and take their defaults: TAGNUMBER.\r\n"
                                            "Do you want to write these defaults to the device?");
    }
    EXPECT_EQ(session.deviceValue("TAGNUMBER"), "4242");
    EXPECT_EQ(session.deviceValue("ANALOGRATEMAX"), "500");
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::Ok, MessageAnswer::Yes});
        window.btnWriteToDeviceClick();
        ASSERT_EQ(messages.shown().size(), 3u);
        EXPECT_EQ(messages.shown()[2].text,
                  "Not written, as the file's values could not be read; the device keeps its own: ANALOGRATEMAX = "
                  "12.5abc.");
    }
    EXPECT_EQ(session.deviceValue("TAGNUMBER"), "0");
    EXPECT_EQ(session.deviceValue("FLOWRATEDEC"), "2");
    // The value that did not read is not the file's: its default never goes out in its place.
    EXPECT_EQ(session.deviceValue("ANALOGRATEMAX"), "500");
}

// A person loads a file with a value that does not read and presses Write:
// the question names it, the device keeps its own value while the rest of the
// file goes out, and the result says so, with read-back or without.
TEST(DeviceSession, WriteLeavesOutAFileValueThatDoesNotRead)
{
    for (const bool readBack : {false, true}) {
        SCOPED_TRACE(readBack ? "read back after writing" : "plain write");
        DeviceSession session({"--set", "FLOWRATEDEC=2", "--set", "ANALOGRATEMAX=500", "--set", "TAGNUMBER=4242"});
        ASSERT_TRUE(session.ready()) << session.sim->errors();
        TEConfigForm& window = *session.window;
        ASSERT_TRUE(session.connectAndRead());
        const std::string full = session.program.folder.file("full.kvc");
        ASSERT_TRUE(window.dataController.saveConfiguration(full, '='));
        std::string text = session.program.folder.read("full.kvc");
        const std::pair<std::string, std::string> edits[] = {{"ANALOGRATEMAX       = 500", "ANALOGRATEMAX       = nan"},
                                                             {"TAGNUMBER           = 4242", "TAGNUMBER           = 4343"}};
        for (const auto& [line, edited] : edits) {
            const auto at = text.find(line);
            ASSERT_NE(at, std::string::npos) << line;
            text.replace(at, line.size(), edited);
        }
        const std::string hand = session.program.folder.write("hand.kvc", text);

        testsupport::WindowDriver person(window);
        person.load(hand);
        ASSERT_FALSE(person.messages.shown().empty());
        EXPECT_NE(person.messages.shown().back().text.find("ANALOGRATEMAX = nan"), std::string::npos)
            << person.messages.shown().back().text;

        const std::size_t before = person.messages.shown().size();
        person.messages.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
        person.messages.tickBoxes({readBack});
        person.press(window.menuWriteToDevice);
        const std::vector<platform::Message> all = person.messages.shown();
        const std::vector<platform::Message> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].title, "Write to device");
        EXPECT_EQ(shown[0].text, "This will change the configuration in the device. Do you want to continue?\r\n\r\n"
                                 "These values in the file could not be read and will be left as they are on the "
                                 "device: ANALOGRATEMAX = nan.");
        const std::string notWritten =
            "Not written, as the file's values could not be read; the device keeps its own: ANALOGRATEMAX = nan.";
        EXPECT_EQ(shown[1].title, "Write Device");
        EXPECT_EQ(shown[1].text.rfind(notWritten, 0), 0u) << shown[1].text;
        EXPECT_EQ(shown[1].icon, platform::MessageIcon::Warning);
        EXPECT_EQ(window.StatusText(2), " Status: " + notWritten);
        EXPECT_EQ(session.deviceValue("ANALOGRATEMAX"), "500");
        EXPECT_EQ(session.deviceValue("TAGNUMBER"), "4343");
    }
}

// A write from the window is logged as the command line's is, one line per parameter sent.
TEST(DeviceSession, AWriteIsLoggedInTheInstrumentsChangeLog)
{
    DeviceSession session;
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    ASSERT_TRUE(session.connectAndRead());
    TEConfigForm& window = *session.window;
    const std::string before = session.deviceValue("PULSEWIDTH");
    ASSERT_NE(before, "20");
    window.dataController.FindParameter("PULSEWIDTH")->setValue(20);
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::Ok});
        window.btnWriteToDeviceClick();
    }
    ASSERT_EQ(session.deviceValue("PULSEWIDTH"), "20");
    const std::string log = simtest::readFile(platform::writablePath("changes/S482-P-0012345.csv"));
    // Before: the value the read gave; never read parameters leave it empty.
    EXPECT_NE(log.find(";window;COM9;1;PULSEWIDTH;Pulse width;" + before + ";20;written\r\n"), std::string::npos) << log;
}

}  // namespace
