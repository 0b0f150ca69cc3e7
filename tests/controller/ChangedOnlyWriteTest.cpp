// Writing only what differs from the device: the instrument ends as a full
// write leaves it, the line carries only the planned writes, a cancel stops
// as the full write's does, and the change log's values before are those the
// device held just before.
#include "TransferFixture.h"

#include "controller/ChangeLog.h"
#include "controller/ChangedOnlyWrite.h"
#include "controller/ParameterRoles.h"
#include "controller/RegisterRuns.h"
#include "modbus/DeviceRegisters.h"
#include "modbus/Modthread.h"
#include "modbus/TrafficQueue.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

using namespace transfertest;

namespace {

struct Change {
    const char* name;
    std::function<void(Parameter&)> apply;
};

void number(Parameter& p, std::int64_t value) { p.setValue(value); }

// Every kind the write treats its own way, with a value the device does not hold.
const std::vector<Change>& changeKinds()
{
    static const std::vector<Change> kinds = {
        {"INT1", [](Parameter& p) { number(p, 17); }},
        {"INT3", [](Parameter& p) { number(p, 0x0A0B0C); }},
        {"INT7", [](Parameter& p) { number(p, 0x01020304050607); }},
        {"SETPOINT", [](Parameter& p) { p.setFloatValue(21.25f); }},
        {"TAG", [](Parameter& p) { p.setTextValue("AB"); }},
        {"CODE", [](Parameter& p) { p.setTextValue("Q"); }},
        {"LINPOINTS", [](Parameter& p) { number(p, 5); }},
        {"KFACTFLOWMTR", [](Parameter& p) { number(p, 5555); }},
        {"KFACTTOTAL1", [](Parameter& p) { number(p, 6666); }},
        {"FREQ5", [](Parameter& p) { number(p, 4321); }},
        {"MFACT9", [](Parameter& p) { number(p, 987); }},
        {"FLOWMTRAUTOKUNIT", [](Parameter& p) { number(p, 0); }},
        {"ZUMODE", [](Parameter& p) { number(p, 1); }},
        {"COMSPEED", [](Parameter& p) { number(p, 5); }},
        {"COMPARITY", [](Parameter& p) { number(p, 1); }},
        {"COMADDRESS", [](Parameter& p) { number(p, 7); }},
    };
    return kinds;
}

// The kinds whose write brings another along or moves the line; each random set holds one.
const std::vector<std::string> kTiedKinds = {"FLOWMTRAUTOKUNIT", "FREQ5", "MFACT9", "ZUMODE", "COMSPEED", "COMADDRESS"};

std::vector<std::string> randomChanges(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> names = {kTiedKinds[seed % kTiedKinds.size()]};
    std::vector<std::string> others;
    for (const Change& kind : changeKinds())
        if (kind.name != names.front()) others.push_back(kind.name);
    std::shuffle(others.begin(), others.end(), random);
    names.insert(names.end(), others.begin(), others.begin() + 4);
    return names;
}

// An instrument read whole, then the changes made as the command line makes them (the write state from the values).
struct EditedDevice {
    explicit EditedDevice(const std::vector<std::string>& names)
    {
        setUp.start();
        std::string message;
        EXPECT_TRUE(setUp.controller().ReadConfiguration(message, {}, false)) << message;
        EXPECT_EQ(message, "");
        for (const std::string& name : names)
            for (const Change& kind : changeKinds())
                if (kind.name == name) kind.apply(setUp.parameter(name));
        setUp.controller().TakeWriteStateFromValues();
    }
    DataController& controller() { return setUp.controller(); }
    TransferSetUp setUp;
};

// The whole changed-only write: read what the full write would send, plan, write.
struct ChangedOnly {
    changedonly::DeviceRead read;
    changedonly::WritePlan plan;
    std::string message;
    bool written = false;
};
ChangedOnly writeChangedOnly(DataController& controller, const std::function<void()>& beforeWrite = {})
{
    ChangedOnly run;
    const std::vector<Parameter*> scope = changedonly::sentByWrite(controller);
    run.read = changedonly::readDevice(controller, scope, false);
    EXPECT_TRUE(run.read.started) << run.read.message;
    EXPECT_EQ(run.read.message, "");
    run.plan = changedonly::planOf(controller, scope, run.read.values);
    if (beforeWrite) beforeWrite();
    run.written = changedonly::writePlan(controller, run.plan, run.message, true);
    return run;
}

std::set<std::string> plannedNames(const changedonly::WritePlan& plan)
{
    std::set<std::string> names;
    for (const changedonly::PlannedWrite& write : plan.writes) names.insert(write.parameter->getName());
    return names;
}

// The registers each write request of the traffic covered.
std::set<int> writtenRegisters(modbus::TrafficQueue& queue)
{
    std::set<int> registers;
    for (const modbus::TrafficRecord& record : queue.takeAll())
        if (record.kind == modbus::TrafficKind::Transaction && record.write)
            for (int r = record.firstRegister; r < record.firstRegister + record.registerCount; ++r) registers.insert(r);
    return registers;
}

}  // namespace

TEST(ChangedOnlyWrite, RandomChangesLeaveTheDeviceAsAFullWriteDoesAndSendOnlyThePlan)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::vector<std::string> names = randomChanges(seed);
        std::string list;
        for (const std::string& name : names) list += name + " ";
        SCOPED_TRACE("changes: " + list);

        EditedDevice full(names);
        std::string message;
        ASSERT_TRUE(full.controller().WriteConfiguration(message, {}, false));
        EXPECT_EQ(message, "");
        const auto fullyWritten = settings(full.setUp.dump());

        EditedDevice device(names);
        modbus::TModThread& thread = *device.setUp.bench.link.ModThread();
        auto queue = std::make_shared<modbus::TrafficQueue>();
        thread.SetTrafficQueue(queue);
        // Only the write's own requests count: the read before it selects linearization points too.
        const ChangedOnly run = writeChangedOnly(device.controller(), [&] { queue->takeAll(); });
        thread.SetTrafficQueue(nullptr);
        ASSERT_TRUE(run.written);
        EXPECT_EQ(run.message, "");
        EXPECT_EQ(device.controller().ProgressDialog()->TitleText(),
                  "All values written correctly.\r\nYou can close this window.");
        EXPECT_EQ(settings(device.setUp.dump()), fullyWritten);

        // The plan: the values changed (a factor by its point), and the K-factors a new unit brings along.
        std::set<std::string> expected;
        for (const std::string& name : names) expected.insert(name == "MFACT9" ? "FREQ9" : name);
        if (expected.count("FLOWMTRAUTOKUNIT") != 0) {
            // The unit off: the factors of total and flow rate are the ones written.
            expected.insert({"KFACTTOTAL1", "KFACTFLOWRATE"});
            expected.erase("KFACTFLOWMTR");
        } else {
            expected.erase("KFACTTOTAL1");
        }
        EXPECT_EQ(plannedNames(run.plan), expected);

        std::set<int> planned;
        for (const changedonly::PlannedWrite& write : run.plan.writes) {
            const Parameter& p = *write.parameter;
            for (int r = p.getAddress(); r < p.getAddress() + controller::registersOf(p.getSize()); ++r)
                planned.insert(r);
            if (controller::rolesOf(p).linearization == controller::Linearization::Frequency)
                planned.insert(modbus::reg::LinearizationPoint);
        }
        EXPECT_EQ(writtenRegisters(*queue), planned);
        EXPECT_TRUE(device.setUp.errorLogs().empty());
    }
}

TEST(ChangedOnlyWrite, NothingChangedPlansNothingAndAValueThatDidNotReadIsWritten)
{
    {
        EditedDevice device({});
        const std::vector<Parameter*> scope = changedonly::sentByWrite(device.controller());
        const changedonly::DeviceRead read = changedonly::readDevice(device.controller(), scope, false);
        EXPECT_TRUE(changedonly::planOf(device.controller(), scope, read.values).empty());
    }
    // A register that never answers: unknown on the device, so it goes as a full write sends it.
    TransferSetUp setUp;
    setUp.start({"--silent-covering", "1051"});
    std::string message;
    ASSERT_TRUE(setUp.controller().ReadConfiguration(message, {}, false));
    setUp.parameter("INT2").setValue(77);
    setUp.parameter("INT2").setOrigin(ValueSource::File);
    const std::vector<Parameter*> scope = changedonly::sentByWrite(setUp.controller());
    const changedonly::DeviceRead read = changedonly::readDevice(setUp.controller(), scope, false);
    EXPECT_NE(read.message, "");
    const changedonly::WritePlan plan = changedonly::planOf(setUp.controller(), scope, read.values);
    ASSERT_EQ(plan.writes.size(), 1u);
    EXPECT_EQ(plan.writes[0].parameter->getName(), "INT2");
    EXPECT_EQ(plan.writes[0].why, changedonly::PlannedWrite::Why::NotRead);
    // The configuration kept its value and where it came from.
    EXPECT_EQ(setUp.parameter("INT2").getValue(), 77);
    EXPECT_EQ(setUp.parameter("INT2").getOrigin(), ValueSource::File);
}

TEST(ChangedOnlyWrite, CancelStopsBeforeTheNextPlannedValue)
{
    EditedDevice device({"INT1", "INT3", "KFACTFLOWMTR", "TAG"});
    const auto before = settings(device.setUp.dump());
    const WatchProgress cancel([&](ProgressView& view) {
        if (view.CurrentMenuText() == "Currently writing menu: Settings" && view.ParametersDone() == 1) view.Cancel();
    });
    const ChangedOnly run = writeChangedOnly(device.controller());
    EXPECT_TRUE(run.written);
    EXPECT_EQ(run.message, "Write operation incomplete, canceled by user.");
    EXPECT_EQ(device.controller().ProgressDialog()->TitleText(),
              "There were write errors.\r\nWrite operation incomplete, canceled by user.");
    auto after = settings(device.setUp.dump());
    std::map<std::string, std::string> changed;
    for (const auto& [name, value] : after)
        if (before.at(name) != value) changed[name] = value;
    EXPECT_EQ(changed, (std::map<std::string, std::string>{{"INT1", "17"}}));
}

TEST(ChangedOnlyWrite, TheChangeLogGivesWhatTheDeviceHeldJustBefore)
{
    EditedDevice device({"INT3", "FREQ5"});
    DataController& controller = device.controller();
    // Changed on the device after the read, as a keypad would: the log must not give the value read earlier.
    Parameter& int3 = device.setUp.parameter("INT3");
    const std::int64_t wanted = int3.getValue();
    int3.setValue(4242);
    ASSERT_EQ(controller.WriteParameterNow(int3), modbus::TransactionOk);
    int3.setValue(wanted);

    const changelog::Recorder recorder(controller, "command line");
    const ChangedOnly run = writeChangedOnly(controller);
    ASSERT_TRUE(run.written);
    EXPECT_EQ(run.message, "");
    EXPECT_EQ(plannedNames(run.plan), (std::set<std::string>{"FREQ5", "INT3"}));
    std::map<std::string, std::pair<std::string, std::string>> logged;
    for (const auto& row : changelog::rowsOf(testsupport::readFile(changelog::pathFor(controller.device))))
        if (row.size() == 9 && row[0] != "Date and time") logged[row[4]] = {row[6], row[7]};
    EXPECT_EQ(logged, (std::map<std::string, std::pair<std::string, std::string>>{
                          {"INT3", {"4242", "658188"}},
                          {"FREQ5", {frequencyDefault(5), "4321"}},
                          {"MFACT5", {factorDefault(5), factorDefault(5)}},
                      }));
    EXPECT_EQ(device.setUp.deviceValue("INT3"), "658188");
}

// The logger's clock runs on the device: that it holds another time than the read gave is no one's change, so the
// user is not asked about it; the first write after connecting still sets it as a full write does.
TEST(ChangedOnlyWrite, TheRunningClockIsSetWithoutCountingAsChangedOnTheDevice)
{
    EditedDevice device({"INT3"});
    DataController& controller = device.controller();
    controller.device.setTimeSettingsPending(true);
    // Behind the tool's back: the clock moved on since the read, and the keypad set INT3.
    for (const auto& [name, held] : {std::pair<const char*, std::int64_t>{"LOGTIME", 134512}, {"INT3", 4242}}) {
        Parameter onDevice = device.setUp.parameter(name);
        onDevice.setValue(held);
        ASSERT_EQ(controller.WriteParameterNow(onDevice), modbus::TransactionOk) << name;
    }
    // The page puts the computer's time in before a write.
    device.setUp.parameter("LOGTIME").setValue(150000);

    const ChangedOnly run = writeChangedOnly(controller);
    ASSERT_TRUE(run.written);
    EXPECT_EQ(run.message, "");
    std::vector<std::string> changedOnDevice;
    for (const Parameter* parameter : run.plan.changedOnDevice) changedOnDevice.push_back(parameter->getName());
    EXPECT_EQ(changedOnDevice, std::vector<std::string>{"INT3"});
    EXPECT_EQ(plannedNames(run.plan), (std::set<std::string>{"INT3", "LOGTIME"}));
    EXPECT_EQ(device.setUp.deviceValue("LOGTIME"), "150000");
    EXPECT_EQ(device.setUp.deviceValue("LOGDATE"), "240309");
}
