// One main window for a whole test suite, reaching a simulated S482-P as COM9
// in a ports folder of the suite's own; building the window and starting the
// instrument take a while, so the tests of a suite share them.
#pragma once

#include "app/Configform.h"
#include "portsetup/Modbus.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"
#include "WindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

class SimulatedWindowSuite : public ::testing::Test {
protected:
    // `simArgs` come after the instrument's model, serial number, library and link.
    static void startSuite(const std::vector<std::string>& simArgs = {})
    {
        program = std::make_unique<SourceProgramFolder>();
        const std::string ports = program->folder.file("ports");
        program->folder.write("ports/.keep", "");
        ::setenv("SETWRIGHT_PORTS_DIR", ports.c_str(), 1);
        std::vector<std::string> args{"--model",   "S482-P", "--serial", "12345", "--library", simtest::shippedLibrary(),
                                      "--link", ports + "/COM9"};
        args.insert(args.end(), simArgs.begin(), simArgs.end());
        sim = std::make_unique<simtest::SimProcess>(args);
        ASSERT_TRUE(sim->started()) << sim->errors();
        window = std::make_unique<TEConfigForm>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->modbus->SelectPort(9);
    }
    static void TearDownTestSuite()
    {
        window.reset();
        sim.reset();
        program.reset();
        ::unsetenv("SETWRIGHT_PORTS_DIR");
    }

    // A failed suite set-up would otherwise show only as skipped tests.
    void SetUp() override { ASSERT_TRUE(sim != nullptr && sim->started() && window != nullptr); }

    // Connects and answers No to reading: a device session with the model's values.
    static void connectWithoutReading()
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({platform::MessageAnswer::No});
        window->btnConnectDeviceClick();
    }

    // Every test leaves the window without a session.
    void TearDown() override
    {
        if (window == nullptr) return;
        testsupport::ScriptedMessages quiet;
        quiet.answerWith({platform::MessageAnswer::Ok, platform::MessageAnswer::Ok});
        if (window->session().sessionMode == SessionMode::smDevice) window->btnConnectDeviceClick();
        if (window->session().sessionMode == SessionMode::smOffline) window->btnOfflineConfigurationClick();
        ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
    }

    static inline std::unique_ptr<SourceProgramFolder> program;
    static inline std::unique_ptr<simtest::SimProcess> sim;
    static inline std::unique_ptr<TEConfigForm> window;
};

// A suite whose instrument keeps a dump of what it holds, so a test can check
// the device against what the window shows.
class DumpingWindowSuite : public SimulatedWindowSuite {
protected:
    static void startDumpingSuite(std::vector<std::string> simArgs)
    {
        dumpFolder = std::make_unique<testsupport::TempDir>();
        simArgs.insert(simArgs.end(), {"--dump", dumpFolder->file("dump.txt")});
        startSuite(simArgs);
        window->setProgressTailMs(0);
    }
    static void TearDownTestSuite()
    {
        SimulatedWindowSuite::TearDownTestSuite();
        dumpFolder.reset();
    }

    static std::string deviceValue(const std::string& name)
    {
        return simtest::dumpValue(sim->dump(dumpFolder->file("dump.txt")), name);
    }
    // Connect and read, as a person answering Yes; the window active again after the progress window.
    static void connectAndRead(testsupport::WindowDriver& person)
    {
        person.messages.answerWith({platform::MessageAnswer::Yes});
        person.press(window->menuConnectDevice);
        ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
        person.activate();
    }

    static inline std::unique_ptr<testsupport::TempDir> dumpFolder;
};

}  // namespace apptest
