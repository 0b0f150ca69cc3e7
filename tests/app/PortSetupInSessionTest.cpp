// Port Setup is closed in a device session whichever way the user reaches for
// it: the tool bar greys it, and so do the status strip's context menu and the
// log data window's Port button; without a session the strip opens it.
#include "app/Configform.h"
#include "logdata/Readerunit.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "SimulatedWindowSuite.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::MessageAnswer;

class PortSetupInSession : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite() { startSuite(); }

    // Right-clicks the strip's port panel as a mouse does (through the window system) and hands the menu
    // that opens to `inMenu`, which must close it.
    static void rightClickStrip(const std::function<void(QMenu&)>& inMenu)
    {
        QWidget* port = window->modbus->findChild<QWidget*>("PortPanel");
        ASSERT_NE(port, nullptr);
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || opened) return;
            opened = true;
            inMenu(*menu);
        });
        poll.start(10);
        const QPoint at = port->mapTo(window.get(), port->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened && QApplication::activePopupWidget() == nullptr; }, 3000));
        EXPECT_TRUE(opened) << "no context menu on the status strip";
    }

    static QAction* setupItem(QMenu& menu)
    {
        for (QAction* action : menu.actions())
            if (action->text().remove('&') == "Modbus Setup") return action;
        return nullptr;
    }
};

TEST_F(PortSetupInSession, TheStatusStripOpensPortSetupOnlyWithoutASession)
{
    modbus::TModConfigForm* portSetup = window->modbus->ConfigForm();
    ASSERT_NE(portSetup, nullptr);
    connectWithoutReading();
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    EXPECT_FALSE(window->menuPortSetup->isEnabled());

    bool offered = true;
    rightClickStrip([&](QMenu& menu) {
        QAction* item = setupItem(menu);
        offered = item != nullptr && item->isEnabled();
        // The item's key, as a keyboard user would pick it.
        QTest::keyClick(&menu, Qt::Key_M);
        if (menu.isVisible()) QTest::keyClick(&menu, Qt::Key_Escape);
    });
    EXPECT_FALSE(offered) << "Modbus Setup is offered in a device session";
    QApplication::processEvents();
    EXPECT_FALSE(portSetup->isVisible());

    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::Ok});
        window->btnConnectDeviceClick();
    }
    ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
    rightClickStrip([&](QMenu& menu) {
        QAction* item = setupItem(menu);
        offered = item != nullptr && item->isEnabled();
        QTest::keyClick(&menu, Qt::Key_M);
    });
    EXPECT_TRUE(offered);
    EXPECT_TRUE(QTest::qWaitFor([&] { return portSetup->isVisible(); }, 3000));
    portSetup->close();
}

TEST_F(PortSetupInSession, TheLogDataWindowsPortButtonIsGreyedInADeviceSession)
{
    modbus::TModConfigForm* portSetup = window->modbus->ConfigForm();
    ASSERT_NE(portSetup, nullptr);
    connectWithoutReading();
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    ASSERT_TRUE(window->menuReadLogData->isEnabled());

    bool seen = false;
    bool buttonEnabled = true;
    bool dialogOpened = false;
    int ticks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen) return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* logWindow = qobject_cast<logdata::TLogdataForm*>(top);
            if (logWindow == nullptr || !logWindow->isVisible()) continue;
            auto* port = logWindow->findChild<QToolButton*>("SpeedButton1");
            if (port == nullptr) return;
            // The list is read once the window shows; the picture is taken when it is done.
            auto* read = logWindow->findChild<QPushButton*>("btnReadData");
            if (!read->isEnabled() && ++ticks < 500) return;
            EXPECT_TRUE(read->isEnabled()) << "the list of logbooks never ended";
            seen = true;
            buttonEnabled = port->isEnabled();
            EXPECT_FALSE(testsupport::saveScreenshot(logWindow, "logdata-in-device-session").isEmpty());
            QTest::mouseClick(port, Qt::LeftButton);
            QApplication::processEvents();
            dialogOpened = portSetup->isVisible();
            logWindow->close();
            return;
        }
    });
    poll.start(10);
    testsupport::ScriptedMessages messages;
    QTest::mouseClick(window->mainMenuToolBar->widgetForAction(window->menuReadLogData), Qt::LeftButton);
    ASSERT_TRUE(seen) << "no log data window";
    EXPECT_FALSE(buttonEnabled);
    EXPECT_FALSE(dialogOpened);
    EXPECT_FALSE(portSetup->isVisible());
}

}  // namespace
