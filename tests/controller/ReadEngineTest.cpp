// Reading the whole configuration from a simulated instrument: every kind of
// value, the menus a caller names, the linearization factors, cancelling,
// failed parameters and their error log, and a refused device.
#include "TransferFixture.h"

#include "modbus/Modthread.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <charconv>
#include <functional>

using namespace transfertest;

namespace {

// A parameter's value as the simulator's dump writes it.
std::string dumpText(const Parameter& p)
{
    // Texts go through as stored. Floats use `to_chars` without a precision, which gives the
    // shortest form that reads back to the same float. Integers print as unsigned, so a 64-bit
    // all-ones value reads `18446744073709551615`.
    if (p.isText()) return p.getTextValue();
    if (p.isFloat()) {
        char buffer[48];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, p.getFloatValue()).ptr;
        return std::string(buffer, end);
    }
    // The device keeps the temperature as 16 bits; the controller widens it.
    if (p.getName() == "RUNTIMETEMP") return std::to_string(p.getValue() & 0xFFFF);
    return std::to_string(static_cast<std::uint64_t>(p.getValue()));
}

// Values no device of the fixture holds, so an unread parameter shows.
void markUnread(DataController& controller)
{
    // All three value fields are marked whatever the parameter's kind, so `unread` can test just
    // the field that matches the kind.
    for (Parameter* p : controller.parameters) {
        p->value = 7777777;
        p->floatValue = 7777.0f;
        p->textValue = "unread";
    }
}

bool unread(const Parameter& p)
{
    return p.isText() ? p.getTextValue() == "unread" : p.isFloat() ? p.getFloatValue() == 7777.0f : p.getValue() == 7777777;
}

// Read by a transfer of its own (the others are filled by their point or never read).
bool readByItself(const Parameter& p)
{
    // Parameters at address 0 and `PULSEFREQ` are skipped, because the read never fetches them on
    // their own. The test below expects both to keep their marks.
    return p.getAddress() != 0 && p.getName() != "PULSEFREQ";
}

}  // namespace

TEST(ReadConfiguration, FullReadEqualsTheDeviceForEveryKind)
{
    TransferSetUp setUp;
    setUp.start();
    DataController& controller = setUp.controller();
    markUnread(controller);
    // A successful read leaves the caller's message as it was rather than clearing it.
    std::string message = "untouched";
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, true));
    EXPECT_EQ(message, "untouched");
    ASSERT_NE(controller.ProgressDialog(), nullptr);
    EXPECT_TRUE(controller.ProgressDialog()->Succeeded());
    EXPECT_EQ(controller.ProgressDialog()->TitleText(), "Read all values correctly.\r\nYou can close this window.");
    // This model has seven menus, and a full read finishes every one.
    EXPECT_EQ(controller.ProgressDialog()->MenusDone(), 7);

    const std::string dump = setUp.dump();
    for (const Parameter* p : controller.parameters) {
        if (!readByItself(*p)) continue;
        EXPECT_EQ(dumpText(*p), simtest::dumpValue(dump, p->getName())) << p->getName();
    }
    // Filled by their FREQ points, never read by themselves.
    for (int point = 0; point < 16; ++point)
        EXPECT_EQ(setUp.parameter("MFACT" + pointSuffix(point)).getValue(), std::stoll(factorDefault(point))) << point;
    EXPECT_EQ(setUp.parameter("NOREGISTER").getValue(), 7777777);
    EXPECT_EQ(setUp.parameter("PULSEFREQ").getValue(), 7777777);
    // The temperature is kept sign-extended in the low 32 bits only, so the upper 32 bits are zero
    // rather than ones.
    EXPECT_EQ(static_cast<std::int32_t>(setUp.parameter("RUNTIMETEMP").getValue()), -200);
    EXPECT_EQ(setUp.parameter("RUNTIMETEMP").getValue() >> 32, 0);
    EXPECT_EQ(controller.device.getErrorFlags(), 40961);
    EXPECT_TRUE(setUp.errorLogs().empty()) << "a read without failures leaves no log";
}

TEST(ReadConfiguration, NamedMenusAndTheFactorsTheyFill)
{
    struct Case {
        const char* what;
        const char* linearizationTitle;
        int factorMenu;
        std::vector<int> menus;
        std::vector<std::string> read, notRead;
        bool factorsFilled;
        int menuCount, menusDone;
    };
    // The list `{14, 11, 14}` counts three menus for the progress view but only two are done,
    // since the repeat is read once. Whether the factors are filled depends on where the
    // linearization menu is and which menus are read.
    const Case cases[] = {
        {"a repeated menu is read once, in ascending order", "Linearization", 13, {14, 11, 14}, {"INT4", "LOGTIME"}, {"TOTAL", "TAG", "FREQ3"},
         false, 3, 2},
        // The factors of a named list come from menu 0, where this model has none.
        {"the linearization menu named explicitly", "Linearization", 13, {13}, {"FREQ0", "FREQF", "LINPOINTS"}, {"INT1"}, false, 1, 1},
        {"every menu, factors in the linearization menu", "Linearization", 13, {}, {"FREQ0", "INT1"}, {}, true, 7, 7},
        {"no menu called Linearization: factors only from menu 0", "Lin points", 0, {}, {"FREQ0", "FREQF"}, {},
         true, 7, 7},
        {"no menu called Linearization, factors beside the points", "Lin points", 13, {}, {"FREQ0"}, {}, false, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferSetUp setUp;
        ModelShape shape;
        shape.linearizationTitle = c.linearizationTitle;
        shape.factorMenu = c.factorMenu;
        // The model shape decides which menu is titled Linearization and which menu holds the
        // factors.
        setUp.start(kDistinctValues, shape);
        DataController& controller = setUp.controller();
        markUnread(controller);
        std::string message;
        ASSERT_TRUE(controller.ReadConfiguration(message, c.menus, false));
        for (const auto& name : c.read) EXPECT_FALSE(unread(setUp.parameter(name))) << name;
        for (const auto& name : c.notRead) EXPECT_TRUE(unread(setUp.parameter(name))) << name;
        for (int point = 0; point < 16; ++point) {
            const Parameter& factor = setUp.parameter("MFACT" + pointSuffix(point));
            // A factor is either filled with the model's default for its point or left with the
            // unread mark; no third outcome is accepted.
            if (c.factorsFilled) EXPECT_EQ(factor.getValue(), std::stoll(factorDefault(point))) << point;
            else EXPECT_TRUE(unread(factor)) << point;
        }
        EXPECT_EQ(controller.ProgressDialog()->MenuCount(), c.menuCount);
        EXPECT_EQ(controller.ProgressDialog()->MenusDone(), c.menusDone);
        EXPECT_FALSE(controller.ProgressDialog()->IsShown()) << "no progress was asked for";
    }
}

TEST(ReadConfiguration, CancelStopsAtTheNextMenuAndIsClearedAfterwards)
{
    struct Case {
        const char* what;
        bool byDialog;
    };
    // Both ways of cancelling must end the read the same way: through the view, or through the
    // transfer itself.
    for (const Case c : {Case{"the dialog's Cancel", true}, Case{"the window's busy handling", false}}) {
        SCOPED_TRACE(c.what);
        TransferSetUp setUp;
        setUp.start();
        DataController& controller = setUp.controller();
        markUnread(controller);
        // Menu 3 of 7 is Flowmeter (12): cancel while its parameters are read.
        WatchProgress watch([&](ProgressView& view) {
            // The watcher is asked on each progress update. It requests the cancel once the first
            // parameter of the third menu is done, partway through that menu.
            if (view.CurrentMenuText() == "Currently reading menu: Flowmeter" && view.ParametersDone() == 1) {
                if (c.byDialog) view.Cancel();
                else controller.transfer().requestCancel();
            }
        });
        std::string message;
        ASSERT_TRUE(controller.ReadConfiguration(message, {}, true));
        EXPECT_EQ(message, "Read operation incomplete, canceled by user.");
        // The cancel request is cleared when the read ends, so it cannot carry over into the next
        // transfer.
        EXPECT_FALSE(controller.transfer().cancelRequested());
        // Three menus done: the menu in progress when the cancel came is finished before the read
        // stops.
        EXPECT_EQ(controller.ProgressDialog()->MenusDone(), 3);
        EXPECT_EQ(controller.ProgressDialog()->TitleText(),
                  "There were read errors.\r\nRead operation incomplete, canceled by user.");
        EXPECT_FALSE(controller.ProgressDialog()->Succeeded());
        EXPECT_FALSE(unread(setUp.parameter("KFACTTOTAL1"))) << "the menu in progress is finished";
        // What the read did not reach is not read, whatever the configuration held before: the model's default.
        const Parameter& frequency = setUp.parameter("FREQ0");
        const Parameter& tag = setUp.parameter("TAG");
        EXPECT_TRUE(controller.IsNotRead(frequency));
        EXPECT_TRUE(controller.IsNotRead(tag));
        // Unreached parameters are reset to the model's defaults, overwriting the marks
        // `markUnread` put there.
        EXPECT_EQ(frequency.getValue(), frequency.getDefaultValue());
        EXPECT_EQ(tag.getTextValue(), tag.getDefaultTextValue());
        EXPECT_FALSE(controller.IsNotRead(setUp.parameter("KFACTTOTAL1")));
    }
}

// A cancel requested before the read starts is dropped, and all seven menus are still read.
TEST(ReadConfiguration, ALeftOverCancelRequestDoesNotStopTheNextRead)
{
    TransferSetUp setUp;
    setUp.start();
    DataController& controller = setUp.controller();
    controller.transfer().requestCancel();
    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, false));
    EXPECT_EQ(message, "");
    EXPECT_EQ(controller.ProgressDialog()->MenusDone(), 7);
}

TEST(ReadConfiguration, AnotherDeviceIsRefusedAndNothingChanges)
{
    TransferSetUp setUp;
    setUp.start();
    DataController& controller = setUp.controller();
    std::string message;
    // This first read, of menu 11 only, ties the controller to the device. After the serial number
    // is changed, the full read that follows meets a different device.
    ASSERT_TRUE(controller.ReadConfiguration(message, {11}, false));
    const ProgressView* previous = controller.ProgressDialog();
    controller.device.serialNumber = 7;
    markUnread(controller);
    EXPECT_FALSE(controller.ReadConfiguration(message, {}, true));
    EXPECT_NE(message.find("Found a device with a different serialnumber!"), std::string::npos) << message;
    // The refused read does not create a new progress view, and no parameter leaves its unread
    // mark.
    EXPECT_EQ(controller.ProgressDialog(), previous);
    for (const Parameter* p : controller.parameters) EXPECT_TRUE(unread(*p)) << p->getName();
}

TEST(ReadConfiguration, ZuModeTwoSwitchesTheFollowingTransactionsToModeOne)
{
    TransferSetUp setUp;
    // The device talks its alternative codes once ZUMODE is set.
    std::vector<std::string> args = kDistinctValues;
    args.insert(args.end(), {"--set", "ZUMODE=2"});
    setUp.start(args);
    DataController& controller = setUp.controller();
    // The tool starts in standard mode, so the session check finds the device in the other one.
    controller.Link()->ModThread()->SetCommMode(modbus::ModeStandard);
    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, false));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(controller.device.getZuModeActive());
    EXPECT_EQ(controller.Link()->ModThread()->CommMode(), modbus::ModeAlternative);
    EXPECT_EQ(setUp.parameter("ZUMODE").getValue(), 2);
}

TEST(ReadConfiguration, FailedParametersAreLoggedOnceEachAndTheReadGoesOn)
{
    TransferSetUp setUp;
    setUp.start();
    DataController& controller = setUp.controller();
    // A parameter the device does not hold, just before one without a register.
    auto* missing = new Parameter("Missing setting", 3000, 2, 11, 0, {}, 1, false, 9, 5, false, "");
    missing->setName("MISSING");
    const auto noRegister = std::find(controller.parameters.begin(), controller.parameters.end(),
                                      &setUp.parameter("NOREGISTER"));
    // It is inserted before `NOREGISTER` so the failure sits among the other parameters. The index
    // is rebuilt so the controller can find the new entry.
    controller.parameters.insert(noRegister, missing);
    controller.RebuildParameterIndex();
    // 0x42 is 66, the value the log entry reports for the parameter.
    missing->value = 0x42;

    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, true));
    const auto logs = setUp.errorLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("ReadLog", 0), 0u);
    EXPECT_EQ(message, "Please check the error log: " + setUp.library.dir.path() + "/ " + logs[0]);
    EXPECT_EQ(controller.ProgressDialog()->TitleText(), "There were read errors.\r\n" + message);
    const std::string log = setUp.readLog(logs[0]);
    EXPECT_EQ(log.rfind("Model ID: " + controller.device.getDefinitionKey() + "\r\n", 0), 0u) << log;
    // One entry only, naming the parameter's text, its value, and Modbus exception code 2, Illegal
    // data address.
    EXPECT_EQ(logEntries(log), (std::vector<std::string>{"Missing setting, Value: 66, Error: 2, Illegal data address"}));
    // Everything after the failure was still read.
    EXPECT_EQ(setUp.parameter("SETPOINT").getFloatValue(), -3.5f);
    EXPECT_EQ(setUp.parameter("TAG").getTextValue(), "PUMP STATION 7");
}

TEST(ReadConfiguration, LostAnswersEndWithTheRightValuesAndLogExactlyTheParametersThatFailedAllTries)
{
    struct Case {
        const char* what;
        int tries;
    };
    for (const Case c : {Case{"a second try brings every answer", 2}, Case{"one try: every tenth answer is lost", 1}}) {
        SCOPED_TRACE(c.what);
        TransferSetUp setUp;
        std::vector<std::string> args = kDistinctValues;
        args.insert(args.end(), {"--drop-every", "10"});
        // With `--drop-every 10` the simulator loses every tenth answer. The third argument sets
        // how many tries each request gets.
        setUp.start(args, {}, c.tries);
        DataController& controller = setUp.controller();
        markUnread(controller);
        std::string message;
        // Lets the identification's lost answer pass before the read, whose session check would refuse on it.
        static_cast<void>(controller.CheckConnectedDevice(message));
        message.clear();
        ASSERT_TRUE(controller.ReadConfiguration(message, {}, false)) << message;
        const std::string dump = setUp.dump();
        std::vector<std::string> failed;
        for (const Parameter* p : controller.parameters) {
            if (!readByItself(*p)) continue;
            // Only the part up to `Value: ` is compared, since the logged value of a failed
            // parameter is whatever it held when it failed.
            if (unread(*p)) failed.push_back(p->getText() + ", Value: ");
            else EXPECT_EQ(dumpText(*p), simtest::dumpValue(dump, p->getName())) << p->getName();
        }
        const auto logs = setUp.errorLogs();
        // With two tries every lost answer is recovered, so there is no failure, no log and no
        // message.
        if (c.tries > 1) {
            EXPECT_TRUE(failed.empty());
            EXPECT_TRUE(logs.empty());
            EXPECT_EQ(message, "");
            continue;
        }
        ASSERT_FALSE(failed.empty());
        ASSERT_EQ(logs.size(), 1u);
        // The log is in menu order, the records in name order.
        std::vector<std::string> logged;
        // Each entry is cut just after `Value: ` (seven characters). Both lists are sorted because
        // the log's order differs from the order of `parameters`.
        for (const auto& entry : logEntries(setUp.readLog(logs[0]))) logged.push_back(entry.substr(0, entry.find("Value: ") + 7));
        std::sort(logged.begin(), logged.end());
        std::sort(failed.begin(), failed.end());
        EXPECT_EQ(logged, failed);
    }
}

TEST(ReadConfiguration, TheWindowKeepsRunningAndASecondTransferIsRefusedMeanwhile)
{
    TransferSetUp setUp;
    setUp.start();
    DataController& controller = setUp.controller();
    int ticks = 0;
    QTimer timer;
    // Counting ticks proves the read returns to the event loop while it waits for answers.
    timer.setInterval(0);  // fires on every pass of the event loop, however short the read
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    std::string nestedMessage;
    bool nestedResult = true;
    const ProgressView* nestedSaw = nullptr;
    WatchProgress watch([&](ProgressView& view) {
        // A handler that runs while the read waits, as a page button would.
        if (view.CurrentMenuText() == "Currently reading menu: Texts" && nestedSaw == nullptr) {
            nestedSaw = &view;
            // A write started from inside the running read must be refused as busy, and must not
            // replace the read's progress view.
            nestedResult = controller.WriteConfiguration(nestedMessage, {}, false);
        }
    });
    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, true));
    EXPECT_EQ(message, "");
    EXPECT_GT(ticks, 0) << "the read never let the event loop run";
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(nestedMessage, "Device is busy, please try again.");
    EXPECT_EQ(controller.ProgressDialog(), nestedSaw) << "the running read's window was replaced";
    EXPECT_EQ(controller.ProgressDialog()->MenusDone(), 7);
    // The running flag is cleared once the read returns.
    EXPECT_FALSE(controller.IsDeviceOperationRunning());
}
