/*
 * Tests on the main window supplied by MainWindowSuite. They cover a start-up screenshot, text or
 * accessible names on controls, the busy guard, Tab order and Space on tool buttons, shortcuts
 * tied to enabled items, the About window, controller reset and the unit status colour. The window
 * outlives each test; a capture-less lambda reaches it, so it has static storage. Session state
 * therefore carries from test to test, and SetUp returns it to no session first.
 */
#include "app/BusyGuard.h"
#include "app/Configform.h"
#include "dialogs/Startupform.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "support/Screenshot.h"
#include "MainWindowSuite.h"
#include "OfflineSession.h"
#include "support/ScriptedMessages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

class ConfigformWindow : public apptest::MainWindowSuite {
protected:
    // Every test starts from no session with command states applied, whatever the previous test
    // left.
    void SetUp() override
    {
        window->session().sessionMode = SessionMode::smNone;
        window->UpdateCommandStates();
    }
};

TEST_F(ConfigformWindow, ScreenshotOfTheMainWindowAtStartUp)
{
    EXPECT_FALSE(testsupport::saveScreenshot(window.get(), "main-window").isEmpty());
}

TEST_F(ConfigformWindow, EveryControlAUserActsOnHasATextOrAnAccessibleName)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // isVisibleTo skips buttons hidden relative to the window, such as those on pages not
        // shown.
        if (!button->isVisibleTo(window.get())) continue;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->text().isEmpty() && button->accessibleName().isEmpty());
    }
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->isSeparator() || action->objectName().isEmpty()) continue;
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_FALSE(action->text().isEmpty());
    }
    for (QLabel* picture : window->findChildren<QLabel*>()) {
        // Only labels that actually show a picture must carry an accessible name.
        if (picture->pixmap().isNull()) continue;
        SCOPED_TRACE(picture->objectName().toStdString());
        EXPECT_FALSE(picture->accessibleName().isEmpty());
    }
    EXPECT_FALSE(window->navigationTree->accessibleName().isEmpty());
}

TEST_F(ConfigformWindow, WhileBusyTheWorkAreaAndCommandsAreOffChildWindowsStayUsableAndClosingIsRefused)
{
    QDialog childWindow(window.get());
    childWindow.show();
    {
        // The guard marks the session busy and turns the work area and commands off for as long as
        // it lives.
        app::BusyGuard guard(*window);
        EXPECT_TRUE(window->session().busy);
        EXPECT_FALSE(window->PanelIdentificationArea->isEnabled());
        EXPECT_FALSE(window->navigationTree->isEnabled());
        EXPECT_FALSE(window->menuLoadConfig->isEnabled());
        EXPECT_FALSE(window->menuBarPortSetup->isEnabled());
        EXPECT_TRUE(childWindow.isEnabled());

        // A command that sets the states meanwhile does not bring them back early.
        window->UpdateCommandStates();
        EXPECT_FALSE(window->menuBarPortSetup->isEnabled());

        {
            // The inner guard ends at once; the outer guard's hold must outlast it.
            app::BusyGuard inner(*window);
        }
        EXPECT_TRUE(window->session().busy) << "an inner guard must not end the outer one's hold";

        // Close is refused while busy, and the window stays visible.
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_FALSE(window->session().busy);
    EXPECT_TRUE(window->navigationTree->isEnabled());
    EXPECT_TRUE(window->menuLoadConfig->isEnabled());
    EXPECT_TRUE(window->menuBarPortSetup->isEnabled());
    // The states of the session come back, not everything switched on.
    EXPECT_FALSE(window->menuSaveConfig->isEnabled());
}

// The commands without a shortcut are reached with Tab like the others; Space runs them.
TEST_F(ConfigformWindow, TabReachesEveryUsableToolButtonAndSpaceRunsIt)
{
    // An offline session switches on more tool buttons for the Tab walk.
    ASSERT_TRUE(apptest::openOffline(*window, "T263-P"));
    window->activateWindow();
    // Key clicks go to the focus widget, which needs the window active; the wait gives up after
    // 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == window.get(); }, 5000));
    window->navigationTree->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), window->navigationTree);
    std::set<QWidget*> reached;
    // Tab is pressed until focus comes back to the tree; the 500 limit ends a cycle that never
    // returns instead of hanging.
    for (int i = 0; i < 500; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == window->navigationTree) break;
        reached.insert(QApplication::focusWidget());
    }
    std::set<std::string> usable;
    for (QToolButton* button : window->mainMenuToolBar->findChildren<QToolButton*>()) {
        // Only enabled, visible buttons with an action are counted as usable.
        if (button->defaultAction() == nullptr || !button->isEnabled() || !button->isVisible()) continue;
        usable.insert(button->objectName().toStdString());
        EXPECT_EQ(reached.count(button), 1u) << button->objectName().toStdString();
    }
    for (const char* withoutShortcut : {"menuFactoryConfigurationButton", "menuDefaultConfigButton",
                                        "menuSaveDefaultConfigButton", "menuAboutButton"})
        EXPECT_EQ(usable.count(withoutShortcut), 1u) << withoutShortcut;

    auto* factory = window->findChild<QToolButton*>("menuFactoryConfigurationButton");
    ASSERT_NE(factory, nullptr);
    factory->setFocus(Qt::TabFocusReason);
    {
        testsupport::ScriptedMessages messages;
        // Answering No declines the reload, so the test only checks that Space asked the question.
        messages.answerWith({platform::MessageAnswer::No});
        QTest::keyClick(factory, Qt::Key_Space);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].title, "Reload factory defaults");
    }
    apptest::leaveOffline(*window);
}

TEST_F(ConfigformWindow, ShortcutsWorkOnlyWhileTheirItemIsEnabled)
{
    // Port Setup: a command whose shortcut only opens a window, so the test touches no device.
    int opened = 0;
    // The handle is kept so the lambda, which captures a local by reference, can be disconnected
    // before it goes out of scope.
    auto counter = QObject::connect(window->menuBarPortSetup, &QAction::triggered, [&] { ++opened; });
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    // Closes the dialog opened by the first press so it does not stay open into later tests.
    if (window->modbus->ConfigForm() != nullptr) window->modbus->ConfigForm()->close();
    window->session().sessionMode = SessionMode::smOffline;
    window->UpdateCommandStates();
    // Offline turns Port Setup off, so this press must leave the count at 1.
    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
    QObject::disconnect(counter);
}

TEST_F(ConfigformWindow, AboutShowsTheSplashAsAModalWindowThatAClickOrAKeyCloses)
{
    for (int byKey = 0; byKey < 2; ++byKey) {
        SCOPED_TRACE(byKey ? "key" : "click");
        bool seen = false;
        // Starts true, so the check against false passes only if the timer ran and read the About
        // window's state.
        bool timerRan = true;
        // The zero-delay shot runs inside the About window's modal loop; trigger returns only once
        // that window is closed, as the checks after it expect.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TStartUpForm*>(QApplication::activeModalWidget());
            if (about == nullptr) return;
            seen = true;
            // Shown as About, the splash must not run its start-up timer.
            timerRan = about->StartupTimerActive();
            EXPECT_EQ(about->lblProgramVersion->text(), "Version: 4.2");
            if (byKey)
                QTest::keyClick(about, Qt::Key_Space);
            else
                QTest::mouseClick(about->imgLogo, Qt::LeftButton);
        });
        // Should the window not close, a second shot ends the test instead of hanging it.
        QTimer::singleShot(3000, [] {
            // reject closes a window that is still modal, so trigger returns and the test fails
            // instead of hanging.
            if (auto* stuck = qobject_cast<QDialog*>(QApplication::activeModalWidget())) stuck->reject();
        });
        window->menuAbout->trigger();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(timerRan);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(ConfigformWindow, ControllerResetKeepsTheMasterAndTheVersionTextAndDropsTheModel)
{
    window->dataController.parameters.push_back(new Parameter());
    window->dataController.parameters.back()->name = "TAGNUMBER";
    // Rebuilding the index lets FindParameter find the new name, so its absence after reset shows
    // the reset cleared it.
    window->dataController.RebuildParameterIndex();
    window->dataController.device.setModel("S482-P");
    window->ResetController();
    EXPECT_EQ(window->dataController.Link(), static_cast<modbus::ModbusLink*>(window->modbus));
    EXPECT_EQ(window->dataController.ToolVersionText(), "Version: 4.2");
    EXPECT_TRUE(window->dataController.parameters.empty());
    EXPECT_EQ(window->dataController.FindParameter("TAGNUMBER"), nullptr);
    EXPECT_EQ(window->dataController.device.getModel(), "");
}

}  // namespace

namespace {

TEST_F(ConfigformWindow, UnitStatusIsRedOnlyInTheErrorStateAndTurnsBack)
{
    DataController& controller = window->dataController;
    auto* errors = new Parameter();
    errors->name = "ERRORS";
    // A nonzero ERRORS value, 12 here, gives "Error" in red; setting it to 0 below gives "Normal".
    errors->value = 12;
    controller.parameters.push_back(errors);
    controller.RebuildParameterIndex();
    controller.device.setModel("S482-P");
    window->session().sessionMode = SessionMode::smDevice;
    // This call also refreshes the identification labels from the controller.
    window->UpdateCommandStates();
    EXPECT_EQ(window->lblUnitStatus->text(), "Error");
    EXPECT_EQ(window->lblUnitStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(window->lblModelNo->text(), "S482-P");
    EXPECT_FALSE(testsupport::saveScreenshot(window.get(), "main-window-device-error").isEmpty());

    errors->value = 0;
    // UpdateIdentification alone is enough to re-read ERRORS and recolour the label.
    window->UpdateIdentification();
    EXPECT_EQ(window->lblUnitStatus->text(), "Normal");
    EXPECT_NE(window->lblUnitStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Clears the parameters and the model so the label shows no device again.
    window->ResetController();
    window->session().sessionMode = SessionMode::smNone;
    window->UpdateCommandStates();
    EXPECT_EQ(window->lblModelNo->text(), "No device connected");
}

}  // namespace
