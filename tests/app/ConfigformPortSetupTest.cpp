/*
 * Tests the Port Setup dialog as reached from the main window. Ctrl+M opens it when there is no
 * session, and it lists the port of a simulated instrument linked into the test's own ports
 * folder. A device session closes it and makes the shortcut do nothing. Port settings saved in the
 * settings file replace the start-up defaults once the window is shown, and closing writes them
 * back. A settings path that cannot be written gives exactly one message at close. PortsFolder
 * sets the ports folder through an environment variable for as long as it lives.
 */
#include "app/Configform.h"

#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "platform/WritableDirectory.h"
#include "support/ScriptedMessages.h"
#include "support/Screenshot.h"
#include "support/SimProcess.h"
#include "WindowFixture.h"
#include "support/TextHelpers.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using testsupport::readFile;

namespace {

// Points the ports folder at a test's own, where a simulated instrument can be linked as COM9.
class PortsFolder {
public:
    // Keeps any value the variable had before, then replaces it; the last argument 1 makes setenv
    // overwrite an existing value.
    explicit PortsFolder(const std::string& path)
    {
        if (const char* old = std::getenv("SETWRIGHT_PORTS_DIR")) previous_ = old;
        ::setenv("SETWRIGHT_PORTS_DIR", path.c_str(), 1);
    }
    ~PortsFolder()
    {
        // An empty previous_ means the variable had no value to restore, so it is removed rather
        // than set again.
        if (previous_.empty())
            ::unsetenv("SETWRIGHT_PORTS_DIR");
        else
            ::setenv("SETWRIGHT_PORTS_DIR", previous_.c_str(), 1);
    }

private:
    // The variable's value before construction, restored by the destructor.
    std::string previous_;
};

TEST(ConfigformPortSetup, CtrlMOpensPortSetupWithoutASessionListingTheSimulatedInstrumentsPort)
{
    apptest::SourceProgramFolder program;
    const std::string ports = program.folder.file("ports");
    program.folder.write("ports/.keep", "");
    // Declared before the simulator and the window, so it is destroyed after them and the variable
    // is restored only once both are gone.
    PortsFolder portsFolder(ports);
    simtest::SimProcess sim({"--model", "S482-P", "--serial", "12345", "--library", simtest::shippedLibrary(),
                             "--link", ports + "/COM9"});
    ASSERT_TRUE(sim.started()) << sim.errors();

    TEConfigForm window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    modbus::TModConfigForm* portSetup = window.modbus->ConfigForm();
    ASSERT_NE(portSetup, nullptr);
    EXPECT_EQ(portSetup->windowTitle(), "Port Setup");
    EXPECT_FALSE(portSetup->isVisible());

    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    // qWaitFor keeps processing events while it polls, so the dialog can appear without blocking;
    // it gives up after 3000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portSetup->isVisible(); }, 3000));
    EXPECT_TRUE(portSetup->PresentPorts().contains("COM9"));
    EXPECT_FALSE(testsupport::saveScreenshot(portSetup, "port-setup-from-main-window").isEmpty());

    // A device session closes the dialog; it is not opened by the shortcut then.
    window.session().sessionMode = SessionMode::smDevice;
    // Changing sessionMode alone is not applied to the window; this call is what hides the open
    // dialog here.
    window.UpdateCommandStates();
    EXPECT_FALSE(portSetup->isVisible());
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    // Lets any show queued by the key press happen before visibility is checked.
    QApplication::processEvents();
    EXPECT_FALSE(portSetup->isVisible());
    window.session().sessionMode = SessionMode::smNone;
    window.UpdateCommandStates();
}

TEST(ConfigformPortSetup, SavedPortSettingsOverrideTheStartUpDefaultsAndClosingSavesThemAgain)
{
    apptest::SourceProgramFolder program;
    PortsFolder portsFolder(program.folder.file("no-ports"));
    const std::string settings = platform::settingsFilePath();
    // rfind with position 0 is a prefix test, so the file written below can only be in the test's
    // temporary folder and never in a real user's settings.
    ASSERT_EQ(settings.rfind(program.folder.path(), 0), 0u) << "the settings file must stay in the test's folder";
    {
        // Binary mode keeps the "\r\n" line ends exactly as written; the inner scope closes the
        // file before the window reads it.
        std::ofstream out(settings, std::ios::binary);
        out << "[Modbus]\r\nSpeed=19200\r\nParity=Even\r\nRTUTimeOut=35\r\nSlaveAddress=17\r\n";
    }

    TEConfigForm window;
    EXPECT_EQ(window.settingsFileName, settings);
    // Before the window is shown, start-up's defaults are in force.
    EXPECT_EQ(modbus::TModConfigForm::SpeedItems().at(window.modbus->SelectedSpeed()), "9600");
    EXPECT_EQ(window.modbus->RtuTimeout(), 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Showing the window is what loads the saved values: 19200, Even, 35 and address 17 now
    // replace the defaults.
    EXPECT_EQ(modbus::TModConfigForm::SpeedItems().at(window.modbus->SelectedSpeed()), "19200");
    EXPECT_EQ(modbus::TModConfigForm::ParityItems().at(window.modbus->SelectedParity()), "Even");
    EXPECT_EQ(window.modbus->RtuTimeout(), 35);
    EXPECT_EQ(window.modbus->GetBusAddress(), 17);

    window.modbus->SelectSpeed(5);
    // The text is read from the list, so the check does not depend on what index 5 holds.
    const QString chosen = modbus::TModConfigForm::SpeedItems().at(5);
    EXPECT_TRUE(window.close());
    const std::string saved = readFile(settings);
    EXPECT_NE(saved.find("Speed=" + chosen.toStdString() + "\r\n"), std::string::npos) << saved;
    // An unchanged value is still written back, not only the one that was changed.
    EXPECT_NE(saved.find("SlaveAddress=17\r\n"), std::string::npos) << saved;
}

TEST(ConfigformPortSetup, PortSettingsThatCannotBeSavedAreToldAtClose)
{
    apptest::SourceProgramFolder program;
    PortsFolder portsFolder(program.folder.file("no-ports"));
    testsupport::ScriptedMessages messages;
    TEConfigForm window;
    // The parent folder does not exist, so the write at close must fail.
    window.settingsFileName = program.folder.file("no such folder/setwright.ini");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A missing settings file gives no message when the window is shown.
    EXPECT_TRUE(messages.shown().empty());

    EXPECT_TRUE(window.close());
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Port Setup");
    EXPECT_NE(shown[0].text.find(window.settingsFileName), std::string::npos) << shown[0].text;
    // The failed save leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(window.settingsFileName));
}

}  // namespace
