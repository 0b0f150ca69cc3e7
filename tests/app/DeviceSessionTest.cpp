// A device session in the main window against a simulated instrument: the
// data logger's clock as the user types it, and a read that fails right
// after the device was found.
#include "app/Configform.h"
#include "modbus/Modbus.h"
#include "pages/Tabviewclass.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"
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

namespace {

using platform::MessageAnswer;

// A simulated S482-P on COM9 of the program folder's ports, and the main window on it.
class DeviceSession {
public:
    explicit DeviceSession(std::vector<std::string> extraArguments = {})
    {
        const std::string ports = program.folder.file("ports");
        program.folder.write("ports/.keep", "");
        ::setenv("SETWRIGHT_PORTS_DIR", ports.c_str(), 1);
        dumpPath = ports + "/dump.txt";
        std::vector<std::string> arguments = {"--model",         "S482-P",        "--serial", "12345",
                                              "--library",       simtest::shippedLibrary(),
                                              "--link",          ports + "/COM9", "--dump",   dumpPath};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        sim = std::make_unique<simtest::SimProcess>(arguments);
        if (!sim->started()) return;
        window = std::make_unique<TEConfigForm>();
        window->show();
        window->modbus->SelectPort(9);
        window->modbus->SetNumberOfTries(1);
        window->modbus->SetResponseTimeout(150);
        window->progressTailMs = 10;
    }
    ~DeviceSession()
    {
        window.reset();
        sim.reset();
        ::unsetenv("SETWRIGHT_PORTS_DIR");
    }
    bool ready() const { return window != nullptr && QTest::qWaitForWindowExposed(window.get()); }
    std::string deviceValue(const std::string& name) { return simtest::dumpValue(sim->dump(dumpPath), name); }

    apptest::SourceProgramFolder program;
    std::string dumpPath;
    std::unique_ptr<simtest::SimProcess> sim;
    std::unique_ptr<TEConfigForm> window;
};

// Each change of the logger's clock picker is written to the device at once:
// a typed time must arrive whole, not digit by digit.
TEST(DeviceSession, TheLoggerTimeIsWrittenOnceItIsTypedWhole)
{
    DeviceSession session({"--options", "ZL", "--set", "LOGTIME=83000"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    TEConfigForm& window = *session.window;
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Yes});
    window.btnConnectDeviceClick();
    ASSERT_EQ(window.sessionMode, smDevice);

    const auto found = window.navigationTree->findItems("Datalogging", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    window.navigationTree->setCurrentItem(found.front());
    auto* page = qobject_cast<TabView*>(window.pcMainPageControl->currentWidget());
    ASSERT_NE(page, nullptr);
    QTimeEdit* picker = page->timePicker;
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isEnabled());
    ASSERT_EQ(picker->time(), QTime(8, 30, 0));

    // The read's progress window goes once its tail has passed; then the main window is the active one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* progress = dynamic_cast<QWidget*>(window.dataController.progressDialog.get());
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
    ASSERT_EQ(window.sessionMode, smDevice);
    // The pages show the model's defaults, which the device does not hold.
    EXPECT_FALSE(window.pages.empty());
    EXPECT_TRUE(window.configChanged);

    // So leaving the device asks first.
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Cancel});
    window.btnConnectDeviceClick();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, "Disconnect device");
    EXPECT_EQ(window.sessionMode, smDevice);
}

}  // namespace
