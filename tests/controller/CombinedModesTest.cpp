// The communication modes that lay values out their own way never combine:
// with the setting on, their reads and writes send exactly the requests they
// send with it off. The standard mode does combine, so the check can fail.
#include "SimulatedDevice.h"

#include "modbus/Modthread.h"
#include "modbus/TrafficQueue.h"
#include "platform/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <unistd.h>

using namespace controllertest;

namespace {

using Request = std::tuple<bool, int, int>;  // write, first register, count

std::vector<Request> requestsOf(modbus::TrafficQueue& queue)
{
    std::vector<Request> requests;
    for (const modbus::TrafficRecord& record : queue.takeAll())
        if (record.kind == modbus::TrafficKind::Transaction)
            requests.emplace_back(record.write, record.firstRegister, record.registerCount);
    return requests;
}

// The requests of a read of the whole configuration and a write in `mode`,
// against an instrument of its own (a write in another mode than the
// device's leaves it holding other values).
std::vector<Request> transferRequests(int mode, bool combine)
{
    SimulatedBench bench;
    EXPECT_TRUE(bench.startDevice({"--model", "S482-P"}).started());
    bench.openPort();
    DataController& controller = bench.controller;
    std::string message;
    EXPECT_TRUE(controller.IdentifyDevice(message)) << message;
    controller.SetSessionMode(SessionMode::smDevice);
    std::string version = controller.device.getVersionText();
    version.erase(std::remove(version.begin(), version.end(), ':'), version.end());
    EXPECT_TRUE(controller.LoadModelDefinition(controller.device.getModel(), controller.device.getTypeDesignation(),
                                               version, message))
        << message;

    modbus::TModThread& thread = *bench.link.ModThread();
    auto queue = std::make_shared<modbus::TrafficQueue>();
    thread.SetTrafficQueue(queue);
    thread.SetCombineRegisters(combine);
    thread.SetCommMode(mode);
    EXPECT_TRUE(controller.ReadConfiguration(message, {}, false)) << message;
    thread.SetCommMode(mode);  // a read of ZUMODE may have chosen the mode anew
    // Total and Flow Rate: runs of settings, and no line setting that a value
    // laid out the other mode's way would move.
    EXPECT_TRUE(controller.WriteConfiguration(message, {11, 12}, false)) << message;
    thread.SetTrafficQueue(nullptr);
    return requestsOf(*queue);
}

}  // namespace

TEST(CombinedModes, OnlyTheStandardAndAlternativeModesCombine)
{
    // The shipped library beside a program folder of the test's own, which
    // takes the error logs of the mode the simulator does not speak.
    testsupport::TempDir program;
    ASSERT_EQ(::symlink(simtest::shippedLibrary().c_str(), program.file("lib").c_str()), 0);
    platform::setProgramDirectory(program.path());
    struct Restore {
        ~Restore() { platform::setProgramDirectory(""); }
    } restore;
    for (const int mode : {modbus::ModeKV850, modbus::ModeStandard}) {
        const std::vector<Request> single = transferRequests(mode, false);
        const std::vector<Request> combined = transferRequests(mode, true);
        ASSERT_FALSE(single.empty());
        if (mode == modbus::ModeStandard) EXPECT_LT(combined.size(), single.size());
        else EXPECT_EQ(combined, single) << "mode " << mode;
    }
}
