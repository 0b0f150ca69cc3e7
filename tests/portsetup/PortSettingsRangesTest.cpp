// The window's strip and the headless master take the port settings by the
// same ranges and the same lock, whether one value at a time or whole.
#include "PortSetupFixture.h"
#include "modbus/HeadlessModbus.h"
#include "portsetup/Modbus.h"

#include <QCheckBox>

#include <functional>

using namespace modbus;
using testsupport::TemporaryPorts;

namespace {

// One entry of the table: a call made the same way on either link, and whether it must change the
// settings. An entry that is taken must differ from the defaults both links start with, or the
// check that the settings moved fails.
struct Change {
    const char* what;
    std::function<void(ModbusLink&)> apply;
    bool taken;
};

// Each range is probed at its last accepted value and one step past it: speed index kSpeedCount -
// 1 is taken and kSpeedCount refused, tries 10 taken and 0 or 11 refused, slave 255 taken and 256
// refused.
const Change kChanges[] = {
    {"the fastest speed", [](ModbusLink& l) { l.SelectSpeed(kSpeedCount - 1); }, true},
    {"a speed past the table", [](ModbusLink& l) { l.SelectSpeed(kSpeedCount); }, false},
    {"a negative speed", [](ModbusLink& l) { l.SelectSpeed(-1); }, false},
    {"7 data bits", [](ModbusLink& l) { l.SelectDataBits(1); }, true},
    {"a third data-bits item", [](ModbusLink& l) { l.SelectDataBits(2); }, false},
    {"odd parity", [](ModbusLink& l) { l.SelectParity(2); }, true},
    {"a fourth parity", [](ModbusLink& l) { l.SelectParity(3); }, false},
    {"2 stop bits", [](ModbusLink& l) { l.SelectStopBits(1); }, true},
    {"a third stop-bits item", [](ModbusLink& l) { l.SelectStopBits(2); }, false},
    {"RTU", [](ModbusLink& l) { l.SelectProtocol(1); }, true},
    {"the Vseries mode", [](ModbusLink& l) { l.SelectCommMode(3); }, true},
    {"a mode past the list", [](ModbusLink& l) { l.SelectCommMode(5); }, false},
    {"ten tries", [](ModbusLink& l) { l.SetNumberOfTries(10); }, true},
    {"no tries", [](ModbusLink& l) { l.SetNumberOfTries(0); }, false},
    {"eleven tries", [](ModbusLink& l) { l.SetNumberOfTries(11); }, false},
    {"the longest response time-out", [](ModbusLink& l) { l.SetResponseTimeout(9999); }, true},
    {"no response time-out", [](ModbusLink& l) { l.SetResponseTimeout(0); }, false},
    {"an RTU time-out past 9999 ms", [](ModbusLink& l) { l.SetRtuTimeout(10000); }, false},
    {"slave 255", [](ModbusLink& l) { l.SetSlaveAddress(255); }, true},
    {"the broadcast address", [](ModbusLink& l) { l.SetBusAddress(0); }, false},
    {"slave 256", [](ModbusLink& l) { l.SetSlaveAddress(256); }, false},
    {"a whole value with one field out of range",
     [](ModbusLink& l) {
         // Speed index 0 is in range and tries 99 is not. The entry counts as taken because the
         // speed moves, so a whole value is not refused for one bad field.
         PortSettings s = l.settings();
         s.speedIndex = 0;
         s.tries = 99;
         l.applySettings(s);
     },
     true},
};

}  // namespace

TEST(PortSettingsRanges, TheStripAndTheHeadlessMasterTakeTheSameValues)
{
    TemporaryPorts ports;
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        HeadlessModbus headless;
        TModbus strip;
        // A fresh pair for each entry, so no earlier change is carried into the next comparison.
        ASSERT_TRUE(headless.settings() == strip.settings()) << "both start from the worker's defaults";
        const PortSettings before = headless.settings();
        c.apply(headless);
        c.apply(strip);
        // Taken means the settings moved; refused means every field kept its value.
        EXPECT_EQ(headless.settings() == before, !c.taken);
        EXPECT_TRUE(headless.settings() == strip.settings());
        // The strip's worker runs the line with what the dialog shows.
        PortSettings worker = strip.ModThread()->Settings();
        // The slave address is taken from the strip, so the comparison covers the line settings
        // the worker was given.
        worker.slaveAddress = strip.SlaveAddress();
        EXPECT_TRUE(worker == strip.settings());
    }
    // The whole-value entry again, to see it field by field: speed 0 goes in, while tries keeps 3
    // rather than becoming 99.
    HeadlessModbus headless;
    PortSettings s = headless.settings();
    s.speedIndex = 0;
    s.tries = 99;
    headless.applySettings(s);
    EXPECT_EQ(headless.SelectedSpeed(), 0);
    EXPECT_EQ(headless.NumberOfTries(), 3) << "the field out of range keeps its value";
}

TEST(PortSettingsRanges, WhileLockedOnlyTheSlaveAddressChanges)
{
    TemporaryPorts ports;
    HeadlessModbus headless;
    TModbus strip;
    headless.SetLockSettings(true);
    testsupport::child<QCheckBox>(strip.ConfigForm(), "LockCheckBox")->setChecked(true);
    // Both links go through the same ModbusLink calls; the headless one is locked by its setter,
    // the strip by its dialog's check box.
    for (ModbusLink* link : {static_cast<ModbusLink*>(&headless), static_cast<ModbusLink*>(&strip)}) {
        PortSettings wanted = link->settings();
        const PortSettings before = wanted;
        wanted.speedIndex = 8;
        wanted.protocol = ProtocolRtu;
        wanted.tries = 7;
        wanted.slaveAddress = 42;
        // Four fields change at once, then parity alone; only the slave address of 42 may get
        // through.
        link->applySettings(wanted);
        link->SelectParity(1);
        PortSettings expected = before;
        expected.slaveAddress = 42;
        EXPECT_TRUE(link->settings() == expected);
    }
}
