// What a screen reader says of the main window as its state changes: the
// connect button by its current caption, the status strip's light and port
// panel by what they show.
#include "app/Configform.h"
#include "portsetup/Modbus.h"
#include "ScreenReaderNames.h"
#include "SimulatedWindowSuite.h"

#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;

class ScreenReader : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite() { startSuite(); }

    static QString spokenName(QWidget* widget) { return apptest::spokenText(widget, QAccessible::Name); }
    static QWidget* toolButton(QAction* action) { return window->mainMenuToolBar->widgetForAction(action); }
};

TEST_F(ScreenReader, ButtonsLightAndPortAreSpokenAsTheyNowRead)
{
    QWidget* connect = toolButton(window->menuConnectDevice);
    QWidget* light = window->modbus->findChild<QWidget*>("StatusLed");
    QWidget* port = window->modbus->findChild<QWidget*>("PortPanel");
    ASSERT_TRUE(connect != nullptr && light != nullptr && port != nullptr);
    EXPECT_EQ(spokenName(connect), "Connect device");
    EXPECT_EQ(apptest::spokenText(connect, QAccessible::Description), "Connect to device (ctrl+D)");
    EXPECT_EQ(spokenName(port), "Port: " + window->modbus->PanelText(1));
    EXPECT_TRUE(window->modbus->PanelText(1).startsWith("COM")) << window->modbus->PanelText(1).toStdString();
    EXPECT_TRUE(spokenName(light).startsWith("Modbus state: ")) << spokenName(light).toStdString();

    connectWithoutReading();
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    EXPECT_EQ(spokenName(connect), "Release device");
    EXPECT_EQ(apptest::spokenText(connect, QAccessible::Description), "Disconnect device (ctrl+D)");
    EXPECT_EQ(spokenName(port), "Port: COM9");
    // The light settles once the worker's last notice has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return spokenName(light) == "Modbus state: ready"; }, 3000))
        << spokenName(light).toStdString();
    EXPECT_EQ(apptest::unnamedControls(window.get()).join(", ").toStdString(), "");

    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::Ok});
        window->btnConnectDeviceClick();
    }
    EXPECT_EQ(spokenName(connect), "Connect device");
}

}  // namespace
