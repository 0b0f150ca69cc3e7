// A simulated S482-P on COM9 of a program folder's ports, with its own
// arguments, and a main window of its own on it: for tests whose device must
// behave in a way of their own.
#pragma once

#include "app/Configform.h"
#include "portsetup/Modbus.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"
#include "WindowFixture.h"

#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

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
        window->setProgressTailMs(10);
    }
    ~DeviceSession()
    {
        window.reset();
        sim.reset();
        ::unsetenv("SETWRIGHT_PORTS_DIR");
    }
    bool ready() const { return window != nullptr && QTest::qWaitForWindowExposed(window.get()); }
    std::string deviceValue(const std::string& name) { return simtest::dumpValue(sim->dump(dumpPath), name); }
    // Connect, reading the device when asked; true when a device session runs.
    bool connectAndRead()
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({platform::MessageAnswer::Yes});
        window->btnConnectDeviceClick();
        return window->session().sessionMode == SessionMode::smDevice;
    }

    SourceProgramFolder program;
    std::string dumpPath;
    std::unique_ptr<simtest::SimProcess> sim;
    std::unique_ptr<TEConfigForm> window;
};

}  // namespace apptest
