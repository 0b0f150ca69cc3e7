// Every control a person can reach is named for a screen reader after its
// label, never after the value it shows, in every window of the program; a
// value not read says so in its description as its tooltip does.
#include "app/Configform.h"
#include "app/MonitorAccess.h"
#include "controller/ValueOrigins.h"
#include "dialogs/Startupform.h"
#include "logdata/Readerunit.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "portsetup/NetworkPortDialog.h"
#include "monitor/CommunicationMonitor.h"
#include "pages/Tabviewclass.h"
#include "ScreenReaderNames.h"
#include "SimulatedWindowSuite.h"
#include "WhileShown.h"
#include "support/WindowDriver.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::WindowDriver;

// The suite is started once and shares `window`, the main window every test here drives; faultsOf
// turns a window's faults into one string, so each test passes on an empty string.
class ControlNames : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite() { startSuite(); }

    // Each fault from misnamedControls becomes one line, so a failing check prints every misnamed
    // control of the window at once.
    static std::string faultsOf(QWidget* window) { return apptest::misnamedControls(window).join("\n").toStdString(); }
};

TEST_F(ControlNames, PortSetupAndTheNetworkPortDialogNameEveryControlByItsLabel)
{
    window->activateWindow();
    // Window shortcuts act only in the active window, so the test waits up to five seconds for the
    // main window to become it before sending Ctrl+M.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == window.get(); }, 5000));
    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    modbus::TModConfigForm* portSetup = window->modbus->ConfigForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portSetup->isVisible(); }, 3000));
    EXPECT_EQ(faultsOf(portSetup), "");
    // The names are the labels' words.
    EXPECT_EQ(apptest::spokenText(portSetup->findChild<QWidget*>("ComSpeedComboBox"), QAccessible::Name),
              "Bits per second");
    // The Value role gives the selected speed, kept apart from the Name, which stays the label's
    // words.
    EXPECT_EQ(apptest::spokenText(portSetup->findChild<QWidget*>("ComSpeedComboBox"), QAccessible::Value), "9600");
    EXPECT_EQ(apptest::spokenText(portSetup->findChild<QWidget*>("RTUEdit"), QAccessible::Name),
              "RTU time-out (msec, 0 for default)");
    EXPECT_EQ(apptest::spokenText(portSetup->findChild<QWidget*>("LargestRequestEdit"), QAccessible::Name),
              "Largest request (registers)");

    // The network port dialog is opened from the port setup form through this button, and is then
    // found as a child of that form.
    auto* add = portSetup->findChild<QPushButton*>("AddNetworkPortButton");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    auto* dialog = portSetup->findChild<modbus::NetworkPortDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(faultsOf(dialog), "");
    // The dialog is rejected and the form hidden so that neither stays open in the shared window
    // for the tests that follow.
    dialog->reject();
    portSetup->hide();
}

TEST_F(ControlNames, EveryPageOfTheMainWindowNamesItsControlsAndSaysWhatWasNotRead)
{
    // A session connected without reading has values not read; the loop must find them, and the
    // check after it fails if it saw none.
    connectWithoutReading();
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    WindowDriver person(*window);
    const QString notRead = QString::fromLatin1(controller::kNotReadTip);
    int notReadSeen = 0;
    for (const std::string& caption : person.pageCaptions()) {
        ASSERT_TRUE(person.openPage(caption)) << caption;
        EXPECT_EQ(faultsOf(window.get()), "") << "page " << caption;
        for (QWidget* control : person.shownPage()->findChildren<QWidget*>()) {
            // Only controls that carry the TabView::kNotRead property and are visible within the
            // main window are checked, so children of hidden pages are skipped.
            if (!control->property(TabView::kNotRead).toBool() || !control->isVisibleTo(window.get())) continue;
            ++notReadSeen;
            EXPECT_TRUE(control->toolTip().contains(notRead)) << control->objectName().toStdString();
            // The description is matched against the tooltip's text less its last character, so it
            // need not end as the tooltip does.
            EXPECT_TRUE(apptest::spokenText(control, QAccessible::Description).contains(notRead.chopped(1)))
                << control->objectName().toStdString() << ": "
                << apptest::spokenText(control, QAccessible::Description).toStdString();
        }
    }
    EXPECT_GT(notReadSeen, 0) << "a session begun without reading has values not read";
}

TEST_F(ControlNames, TheMonitorTheLogDataWindowAndAboutNameEveryControl)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == window.get(); }, 5000));
    // Ctrl+T is expected to bring up the communication monitor, which is then reached through
    // monitorAccess and waited on for up to three seconds.
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    QWidget* monitor = window->monitorAccess()->window();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor->isVisible(); }, 3000));
    EXPECT_EQ(faultsOf(monitor), "");
    monitor->close();

    // The log data form gets the Qt::Window flag so that it shows as a window of its own and its
    // controls are checked apart from the main window's.
    logdata::TLogdataForm logWindow(*window->modbus, 16, window.get());
    logWindow.setWindowFlag(Qt::Window);
    logWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&logWindow));
    EXPECT_EQ(faultsOf(&logWindow), "");
    logWindow.close();

    // The value starts as "not shown", so if the about form never appears, the check below fails
    // with that text instead of passing on an empty string.
    std::string aboutFaults = "not shown";
    EXPECT_TRUE(apptest::whileShown<TStartUpForm>([] { window->StatusBar1Click(); },
                                                  [&](TStartUpForm& about) {
                                                      aboutFaults = faultsOf(&about);
                                                      about.close();
                                                  }));
    EXPECT_EQ(aboutFaults, "");
}

}  // namespace
