// The ways to the communication monitor from the program: Ctrl+T in the main
// window whatever it is doing, the status strip's context menu, the log data
// window; and the traffic of the program's own master reaching it.
#include "app/BusyGuard.h"
#include "app/MainWindowSuite.h"
#include "app/MonitorAccess.h"
#include "logdata/Readerunit.h"
#include "modbus/HeadlessModbus.h"
#include "portsetup/Modbus.h"
#include "modbus/Modthread.h"
#include "monitor/CommunicationMonitor.h"

#include "support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QToolBar>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fixture on the main-window suite. The capture-less lambdas below reach `window` directly, so it
// is shared by the suite's tests rather than made per test. Closing the monitor on tear-down keeps
// one test's open monitor from being seen by the next.
class MonitorAccessWindow : public apptest::MainWindowSuite {
protected:
    void TearDown() override
    {
        // `window()` is null until the access has made a monitor, so nothing is closed when a test
        // never opened one.
        if (auto* monitor = window->monitorAccess()->window()) monitor->close();
    }
};

}  // namespace

TEST_F(MonitorAccessWindow, CtrlTOpensTheMonitorEvenWhileADeviceOperationRuns)
{
    app::MonitorAccess& access = *window->monitorAccess();
    {
        // The guard keeps the main window busy only until the block ends, so the shortcut is
        // checked mid-operation and the traffic check runs after the guard is released.
        app::BusyGuard busy(*window);
        window->activateWindow();
        // The key click is only handled by the active window, so the test waits up to 5 s for
        // activation before pressing Ctrl+T.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == window.get(); }, 5000));
        QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
        ASSERT_NE(access.window(), nullptr);
        EXPECT_TRUE(access.window()->isVisible());
        EXPECT_EQ(access.window()->windowTitle(), "Communication monitor");
        // Non-modal, so the main window and its running operation stay usable beside it.
        EXPECT_FALSE(access.window()->isModal());
    }
    // The program's own master feeds it.
    EXPECT_EQ(window->modbus->ModThread()->Traffic(), access.log().queue());
}

// Opened from the main window, the monitor leaves its tool bar in reach and shows on the screen.
TEST_F(MonitorAccessWindow, CtrlTOpensTheMonitorClearOfTheMainWindowsToolBar)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == window.get(); }, 5000));
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    QWidget* monitor = window->monitorAccess()->window();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor));
    // The tool bar's rectangle is put in global coordinates so it can be compared with the
    // monitor's frame, which is in screen coordinates.
    const QRect toolBar(window->mainMenuToolBar->mapToGlobal(QPoint()), window->mainMenuToolBar->size());
    EXPECT_FALSE(monitor->frameGeometry().intersects(toolBar))
        << "monitor " << monitor->frameGeometry().y() << ", tool bar down to " << toolBar.bottom();
    // The whole frame, title bar included, must lie in the screen's available area.
    EXPECT_TRUE(monitor->screen()->availableGeometry().contains(monitor->frameGeometry()));
    testsupport::saveScreenshot(monitor, "monitor-opened-from-main-window");
}

TEST_F(MonitorAccessWindow, TheStatusStripsContextMenuHasAnItemForIt)
{
    QMenu* menu = window->modbus->ContextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    // The item is found by its exact text; if several match, the last one is used.
    for (QAction* action : menu->actions())
        if (action->text() == "Communication monitor") item = action;
    ASSERT_NE(item, nullptr);
    // `trigger()` acts as a choice from the menu without the menu being shown.
    item->trigger();
    ASSERT_NE(window->monitorAccess()->window(), nullptr);
    EXPECT_TRUE(window->monitorAccess()->window()->isVisible());
}

// A plain test with no main window: the form is built on a headless link and only the emitted
// request is checked, not that a monitor opens.
TEST(MonitorAccess, TheLogDataWindowAsksForTheMonitorByItsButton)
{
    modbus::HeadlessModbus link;
    logdata::TLogdataForm form(link, 16);
    QSignalSpy asked(&form, &logdata::TLogdataForm::monitorRequested);
    // The button is found by its object name, so renaming it breaks this lookup.
    auto* button = form.findChild<QToolButton*>("btnMonitor");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->text().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
}
