// A controller bound to a headless master, and simulated instruments on
// pseudo-terminals behind COM9, COM10, ... of a private ports folder.
#pragma once

#include "controller/Datacontrollerclass.h"
#include "modbus/HeadlessModbus.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace controllertest {

constexpr int kSpeed9600 = 3;
constexpr int kSpeed19200 = 5;

class SimulatedBench {
public:
    SimulatedBench() { ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1); }
    ~SimulatedBench() { ::unsetenv("SETWRIGHT_PORTS_DIR"); }

    // Starts an instrument behind COM<port> with the shipped library.
    simtest::SimProcess& startDevice(std::vector<std::string> args, int port = 9)
    {
        const std::string com = "COM" + std::to_string(port);
        std::vector<std::string> all = {"--library", simtest::shippedLibrary(), "--link", ports.file(com), "--dump",
                                        ports.file(com + "-dump.txt")};
        all.insert(all.end(), args.begin(), args.end());
        devices.push_back(std::make_unique<simtest::SimProcess>(all));
        return *devices.back();
    }

    // What the instrument behind COM<port> holds now.
    std::string dump(int port = 9)
    {
        return devices.at(static_cast<std::size_t>(port - 9))->dump(ports.file("COM" + std::to_string(port) + "-dump.txt"));
    }

    // Opens COM<port> with short time-outs and one try, so probes that get no answer end quickly;
    // long enough still for a simulator slowed by a loaded machine or the sanitizers.
    void openPort(int port = 9, int speedIndex = kSpeed9600, int protocol = modbus::ProtocolRtu, int slave = 1)
    {
        link.SelectSpeed(speedIndex);
        link.SelectProtocol(protocol);
        link.SetSlaveAddress(slave);
        link.SetResponseTimeout(250);
        link.SetNumberOfTries(1);
        link.SelectPort(port);
    }

    testsupport::TempDir ports;
    std::vector<std::unique_ptr<simtest::SimProcess>> devices;
    modbus::HeadlessModbus link;
    DataController controller{&link};
};

}  // namespace controllertest
