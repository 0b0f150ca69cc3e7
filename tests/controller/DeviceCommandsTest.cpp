// The single device commands against the simulated instrument: what register
// and value the device saw, the checks before sending, the follow-ups, and
// the settling wait that keeps the program alive.
#include "SimulatedDevice.h"

#include "modbus/Modthread.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace controllertest;

namespace {

const std::vector<std::string> kS482 = {"--model", "S482-P", "--version", "030700", "--serial", "12345",
                                        "--model-code", "482", "--reset-silence", "50", "--restart-silence", "50"};

// Takes base by value, so a shared list such as kS482 is never changed; extra is appended after
// it, so with(kS482, {"--address", "5"}) yields the fourteen base strings followed by the two new
// ones.
std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& extra)
{
    base.insert(base.end(), extra.begin(), extra.end());
    return base;
}

// An identified S482-P behind COM9; the settling waits kept short unless a test times them.
class DeviceCommands : public ::testing::Test {
protected:
    // The device must be running before the port opens, and the port open before identification;
    // the 100 ms settling time is set only after IdentifyDevice has run, and tests that time the
    // wait set it again.
    void start(const std::vector<std::string>& extra = {})
    {
        ASSERT_TRUE(bench.startDevice(with(kS482, extra)).started());
        bench.openPort();
        std::string message;
        // Streaming message into the assertion shows the controller's own failure text when
        // identification fails.
        ASSERT_TRUE(controller().IdentifyDevice(message)) << message;
        controller().commands().setSettlingMs(100);
    }
    DataController& controller() { return bench.controller; }
    // Reads one named entry from the simulated device's state dump as text; lists come back comma
    // separated in the order the device saw them, e.g. "3,0".
    std::string dumpValue(const std::string& name) { return simtest::dumpValue(bench.dump(), name); }
    // gtest builds a fresh fixture for each TEST_F, so the recorded commands, restarts and
    // requests start empty in every test.
    SimulatedBench bench;
};

}  // namespace

TEST_F(DeviceCommands, EachCommandReachesItsRegisterWithItsValue)
{
    start();
    std::string message = "unchanged";
    EXPECT_TRUE(controller().SendLineCommand(3, message));
    EXPECT_TRUE(controller().SendLineCommand(0, message));
    EXPECT_EQ(dumpValue("device.lineCommands"), "3,0");

    // The four names are sent in this order and must land as the values 257, 258, 260 and 511 in
    // the same order.
    for (const char* total : {"GRANDTOTAL", "TOTALCOMP", "TOTALBCOMP", "ALLTOTALS"})
        EXPECT_TRUE(controller().ClearTotal(total, message)) << total;
    EXPECT_EQ(dumpValue("device.clearedTotals"), "257,258,260,511");

    // A restart identifies the device again: the serial still reads 12345 and the message stays at
    // its marker.
    EXPECT_TRUE(controller().RestartDevice(message));
    EXPECT_EQ(dumpValue("device.restarts"), "1");
    EXPECT_EQ(message, "unchanged");  // identified again without a complaint
    EXPECT_EQ(controller().device.serialNumber, 12345);

    EXPECT_TRUE(controller().EnterShelfMode(message));
    EXPECT_EQ(dumpValue("device.shelfMode"), "1");
    EXPECT_EQ(message, "unchanged");
}

// The totals without a clearing bit of their own (the "Clear total" beside TOTAL, TOTALB, ...) are cleared by 0.
TEST_F(DeviceCommands, AnyOtherTotalIsClearedByWritingZero)
{
    start();
    std::string message = "unchanged";
    // Both names are cleared by writing 0, so the device records "0,0" and no text is written to
    // the message.
    for (const char* total : {"TOTAL", "TOTALB"}) EXPECT_TRUE(controller().ClearTotal(total, message)) << total;
    EXPECT_EQ(message, "unchanged");
    EXPECT_EQ(dumpValue("device.clearedTotals"), "0,0");
}

TEST_F(DeviceCommands, ChecksComeFirstAndFailuresHaveTheirOwnTexts)
{
    // The device is started with write protection at 25 and 81; under it the three commands below
    // are refused, each with its own text.
    start({"--write-protect", "25", "--write-protect", "81"});
    std::string message;
    EXPECT_FALSE(controller().FactoryReset(message));
    EXPECT_EQ(message, "Unable to send reset command to device. Check if device is connected.");
    EXPECT_FALSE(controller().RestartDevice(message));
    EXPECT_EQ(message, "Unable to send restart command to device. Check if device is connected.");
    EXPECT_FALSE(controller().EnterShelfMode(message));
    EXPECT_EQ(message, "Unable to enter Shelf Mode. Check if device is connected.");

    // Another device answers: nothing is sent, the check's text comes back.
    controller().device.setSerialNumber(7);
    // The device check runs before anything is sent: the call fails, no line command reaches the
    // device, and the mismatch text is returned.
    EXPECT_FALSE(controller().SendLineCommand(1, message));
    // rfind with position 0 can only match at the start, so this is a prefix test on the message.
    EXPECT_EQ(message.rfind("Found a device with a different serialnumber!", 0), 0u) << message;
    EXPECT_EQ(dumpValue("device.lineCommands"), "");

    // No port: nothing reaches the line at all.
    const std::string requestsBefore = dumpValue("device.requests");
    // With port 0 selected, FactoryReset answers "No com port." alone, while the other four
    // commands add " Check if device is connected.".
    bench.link.SelectPort(0);
    EXPECT_FALSE(controller().FactoryReset(message));
    EXPECT_EQ(message, "No com port.");
    // The unary plus turns each captureless lambda into a plain function pointer, giving the
    // braced list one element type.
    for (auto command : {+[](DataController& c, std::string& m) { return c.RestartDevice(m); },
                         +[](DataController& c, std::string& m) { return c.EnterShelfMode(m); },
                         +[](DataController& c, std::string& m) { return c.SendLineCommand(4, m); },
                         +[](DataController& c, std::string& m) { return c.ClearTotal("ALLTOTALS", m); }}) {
        // Cleared before each call so the expected text must come from that command and not from
        // the previous one.
        message.clear();
        EXPECT_FALSE(command(controller(), message));
        EXPECT_EQ(message, "No com port. Check if device is connected.");
    }
    bench.link.SelectPort(9);
    // The request count taken before port 0 was selected is unchanged, so no command reached the
    // line.
    EXPECT_EQ(dumpValue("device.requests"), requestsBefore);
}

TEST_F(DeviceCommands, LineCommandMakesOneAttemptAndKeepsTheConfiguredTries)
{
    // Eight reads identify, two check the device; the line command then meets silence.
    start({"--silent-after", "10", "--verbose"});
    bench.link.SetNumberOfTries(3);
    std::string message;
    EXPECT_FALSE(controller().SendLineCommand(3, message));
    EXPECT_EQ(message, "Unable to send command to device. Check if device is connected.");
    EXPECT_EQ(bench.link.NumberOfTries(), 3);
    const std::string trace = bench.devices[0]->errors();
    std::size_t attempts = 0;
    // Counts each occurrence of "silent" in the trace; the search resumes one character past the
    // previous match.
    for (auto at = trace.find("silent"); at != std::string::npos; at = trace.find("silent", at + 1)) ++attempts;
    EXPECT_EQ(attempts, 1u) << trace;
}

TEST_F(DeviceCommands, FactoryResetFollowsTheDeviceToItsFactoryLine)
{
    // A ZU device in its alternative mode at 19200 ASCII, address 5.
    ASSERT_TRUE(bench.startDevice({"--model", "T735-A", "--version", "030701", "--options", "ZU", "--set", "ZUMODE=1",
                                   "--serial", "31", "--model-code", "735", "--address", "5", "--speed", "19200",
                                   "--protocol", "ascii", "--reset-silence", "50"})
                    .started());
    // The tool's port is opened at the device's own settings, 19200 ASCII at address 5, so the
    // first identification try reaches it.
    bench.openPort(9, kSpeed19200, modbus::ProtocolAscii, 5);
    std::string message;
    ASSERT_TRUE(controller().IdentifyDevice(message)) << message;
    ASSERT_EQ(bench.link.ModThread()->CommMode(), modbus::ModeAlternative);
    controller().commands().setSettlingMs(200);

    ASSERT_TRUE(controller().FactoryReset(message)) << message;
    EXPECT_EQ(bench.link.SelectedSpeed(), kSpeed9600);
    EXPECT_EQ(bench.link.SelectedProtocol(), modbus::ProtocolRtu);
    EXPECT_EQ(bench.link.SelectedDataBits(), 0);
    EXPECT_EQ(bench.link.SelectedParity(), 0);
    EXPECT_EQ(bench.link.SelectedStopBits(), 0);
    EXPECT_EQ(bench.link.SlaveAddress(), 1);
    // The factory settings answer in the standard mode, and so the tool talks.
    EXPECT_EQ(bench.link.ModThread()->CommMode(), modbus::ModeStandard);
    EXPECT_TRUE(controller().CheckConnectedDevice(message)) << message;
    EXPECT_EQ(dumpValue("device.factoryResets"), "1");
}

TEST_F(DeviceCommands, FactoryResetWithLockedSettingsChangesOnlyTheAddress)
{
    ASSERT_TRUE(bench.startDevice(with(kS482, {"--address", "5", "--speed", "19200"})).started());
    bench.openPort(9, kSpeed19200, modbus::ProtocolRtu, 5);
    std::string message;
    ASSERT_TRUE(controller().IdentifyDevice(message)) << message;
    controller().commands().setSettlingMs(100);
    // With the settings locked, a factory reset keeps the speed at 19200 but still moves the slave
    // address to 1.
    bench.link.SetLockSettings(true);
    ASSERT_TRUE(controller().FactoryReset(message)) << message;
    EXPECT_EQ(bench.link.SelectedSpeed(), kSpeed19200);
    EXPECT_EQ(bench.link.SlaveAddress(), 1);
}

TEST_F(DeviceCommands, SettlingWaitTakesItsTimeWhileTheProgramStaysResponsive)
{
    start();
    // Set to 4000 ms so the wait is long enough to measure and to let the 100 ms timer fire during
    // it.
    controller().commands().setSettlingMs(4000);
    bool handlerRan = false;
    bool sawOperationRunning = false;
    QTimer::singleShot(100, [&] {
        handlerRan = true;
        sawOperationRunning = controller().IsDeviceOperationRunning();
    });
    QElapsedTimer clock;
    clock.start();
    std::string message;
    EXPECT_TRUE(controller().ClearTotal("GRANDTOTAL", message)) << message;
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 4000);
    // The upper bound of 6000 ms allows slack above the 4000 ms wait.
    EXPECT_LT(elapsed, 6000);
    EXPECT_TRUE(handlerRan);
    EXPECT_TRUE(sawOperationRunning);
    EXPECT_FALSE(controller().IsDeviceOperationRunning());
}

TEST_F(DeviceCommands, WriteParameterNowSendsOneValueWithoutChecks)
{
    start();
    Parameter kFactor("K-factor total", 1052, 4, 11, 0, {}, 1, false, 2, 7, false, "");
    kFactor.setName("KFACTTOTAL");
    kFactor.setValue(4321);
    // A log left started by an earlier operation.
    controller().LogCommunicationError(bench.ports.file("WriteLog20240309-134507.txt"), "Earlier", nullptr);
    ASSERT_TRUE(controller().errorLog().started());
    // The mismatched serial would fail a device check; the write still succeeds and the device
    // holds 4321.
    controller().device.setSerialNumber(99);  // no device check: a mismatch does not stop it
    EXPECT_EQ(controller().WriteParameterNow(kFactor), modbus::TransactionOk);
    EXPECT_FALSE(controller().errorLog().started());
    EXPECT_EQ(dumpValue("KFACTTOTAL"), "4321");
}
