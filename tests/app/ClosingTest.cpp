// Closing the main window as the window manager does (Alt+F4, the title bar's
// close button) ends the program: the windows it opened go with it and the
// port is free for another program at once.
#include "app/CompareCommands.h"
#include "app/Configform.h"
#include "app/MonitorAccess.h"
#include "dialogs/ChangeLogDialog.h"
#include "dialogs/CompareDialog.h"
#include "logdata/Readerunit.h"
#include "monitor/CommunicationMonitor.h"
#include "platform/SerialPort.h"
#include "support/WindowDriver.h"
#include "DeviceSessionFixture.h"
#include "WhileShown.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;

// The close request the window manager sends to the window's native window.
void closeAsTheWindowManagerDoes(QWidget& widget)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(widget.windowHandle(), &close);
}

std::vector<QWidget*> shownWindows()
{
    std::vector<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->isVisible()) shown.push_back(widget);
    return shown;
}

bool portOpensFor(const std::string& path, int& error)
{
    platform::SerialPort other;
    return other.open(path, error);
}

TEST(ClosingTheMainWindow, ClosesTheMonitorCompareListChangeLogAndLogDataAndFreesThePort)
{
    apptest::DeviceSession session;
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    TEConfigForm& window = *session.window;
    ASSERT_TRUE(session.connectAndRead());
    const std::string port = session.program.folder.file("ports/COM9");
    int error = 0;
    ASSERT_FALSE(portOpensFor(port, error)) << "the session holds the port";

    testsupport::WindowDriver person(window);
    // A write starts the instrument's change log.
    person.write();
    person.activate();
    person.key(Qt::Key_T, Qt::ControlModifier);
    QPointer<QWidget> monitor = window.monitorAccess()->window();
    ASSERT_TRUE(monitor && QTest::qWaitForWindowExposed(monitor.data()));
    person.activate();
    app::CompareCommands& commands = *window.compareCommands();
    person.key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<QWidget> compareList = commands.shownCompareDialog();
    ASSERT_TRUE(compareList && QTest::qWaitForWindowExposed(compareList.data()));
    person.activate();
    person.key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QPointer<QWidget> changeLog = commands.shownChangeLogDialog();
    ASSERT_TRUE(changeLog && QTest::qWaitForWindowExposed(changeLog.data()));
    for (const auto& shown : person.messages.shown())
        if (shown.title != "Write to device") ADD_FAILURE() << shown.title << ": " << shown.text;
    // Should the log data window be reading when it is closed, the person agrees to stop it.
    person.messages.answerWith({MessageAnswer::Yes});

    // Alt+F4 on the main window while the log data window is open over it.
    QPointer<QWidget> logData;
    const bool opened = apptest::whileShown<logdata::TLogdataForm>([&] { window.btnReadLogDataClick(); },
                                                                   [&](logdata::TLogdataForm& log) {
        logData = &log;
        closeAsTheWindowManagerDoes(window);
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000)) << "the main window stays open";
    EXPECT_FALSE(monitor && monitor->isVisible());
    EXPECT_FALSE(compareList && compareList->isVisible());
    EXPECT_FALSE(changeLog && changeLog->isVisible());
    EXPECT_FALSE(logData && logData->isVisible());
    for (QWidget* shown : shownWindows()) ADD_FAILURE() << "still shown: " << shown->windowTitle().toStdString();
    EXPECT_TRUE(portOpensFor(port, error)) << "the port is still held: " << error;
}

// A window that refuses to close (its data not exported, and Cancel) keeps the program, and the port, as they were.
TEST(ClosingTheMainWindow, AWindowThatRefusesKeepsTheProgramOpen)
{
    apptest::DeviceSession session;
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    TEConfigForm& window = *session.window;
    ASSERT_TRUE(session.connectAndRead());
    testsupport::WindowDriver person(window);
    person.key(Qt::Key_T, Qt::ControlModifier);
    QPointer<QWidget> monitor = window.monitorAccess()->window();
    ASSERT_TRUE(monitor && QTest::qWaitForWindowExposed(monitor.data()));

    // A window of the program's that asks before it closes, and is told Cancel.
    QWidget asking;
    asking.setWindowTitle("Asking");
    struct Refuser : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Close) return false;
            event->ignore();
            return true;
        }
    } refuser;
    asking.installEventFilter(&refuser);
    asking.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&asking));
    closeAsTheWindowManagerDoes(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(asking.isVisible());
    EXPECT_EQ(window.session().sessionMode, SessionMode::smDevice);
    int error = 0;
    EXPECT_FALSE(portOpensFor(session.program.folder.file("ports/COM9"), error)) << "the session still has its port";
    asking.removeEventFilter(&refuser);
    asking.close();
    testsupport::ScriptedMessages quiet;
    quiet.answerWith({MessageAnswer::Ok});
    window.btnConnectDeviceClick();
}

}  // namespace
