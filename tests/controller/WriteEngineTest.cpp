// Writing the configuration to a simulated instrument: a round trip that
// changes only what was edited, which K-factor, clock and linearization
// settings the device's state lets through, the port following the device's
// communication settings, write protection, cancelling, and the ZU mode.
#include "TransferFixture.h"

#include "controller/WriteVerification.h"
#include "modbus/Modthread.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramDirectory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <sstream>

using namespace transfertest;

namespace {

// Returns each entry of after that before lacks or holds with another value. Names that appear
// only in before are not reported.
std::map<std::string, std::string> changes(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after)
{
    std::map<std::string, std::string> changed;
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        if (old == before.end() || old->second != value) changed[name] = value;
    }
    return changed;
}

// Set up, read everything, and remember what the device holds.
struct ReadDevice {
    // Starts the simulator with kDistinctValues followed by any extra arguments, reads the
    // configuration with an empty menu list and keeps the dumped settings as before. The snapshot
    // is taken only here, so every later written() call reports all changes since this read, not
    // since the previous write.
    explicit ReadDevice(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = kDistinctValues;
        args.insert(args.end(), extra.begin(), extra.end());
        setUp.start(args);
        std::string message;
        EXPECT_TRUE(setUp.controller().ReadConfiguration(message, {}, false)) << message;
        EXPECT_EQ(message, "");
        before = settings(setUp.dump());
    }
    // Writes the given menus and returns what the device's dump now holds differently from the
    // snapshot. Without messageOut the write must end with an empty message; with it, the message
    // is handed back for the caller to check.
    std::map<std::string, std::string> written(std::vector<int> menus = {}, std::string* messageOut = nullptr)
    {
        std::string message;
        EXPECT_TRUE(setUp.controller().WriteConfiguration(message, std::move(menus), true)) << message;
        if (messageOut != nullptr) *messageOut = message;
        else EXPECT_EQ(message, "");
        return changes(before, settings(setUp.dump()));
    }
    // Owns the simulated device and the controller that talks to it.
    TransferSetUp setUp;
    // Settings dumped right after the constructor's read; never refreshed.
    std::map<std::string, std::string> before;
};

}  // namespace

TEST(WriteConfiguration, RoundTripChangesOnlyTheEditedValues)
{
    ReadDevice device;
    TransferSetUp& setUp = device.setUp;
    // Nothing edited: the write sends everything back unchanged.
    EXPECT_EQ(device.written(), (std::map<std::string, std::string>{}));
    // A write without any change still counts as a success, and the dialog title says so.
    EXPECT_TRUE(setUp.controller().ProgressDialog()->Succeeded());
    EXPECT_EQ(setUp.controller().ProgressDialog()->TitleText(), "All values written correctly.\r\nYou can close this window.");

    // Each edit must show up in the dump in decimal, e.g. INT3's 0x0A0B0C is 10*65536 + 11*256 +
    // 12 = 658188, and the float SETPOINT comes back as "21.25".
    setUp.parameter("INT3").setValue(0x0A0B0C);
    setUp.parameter("INT7").setValue(0x01020304050607);
    setUp.parameter("SETPOINT").setFloatValue(21.25f);
    setUp.parameter("TAG").setTextValue("AB");
    setUp.parameter("FREQ5").setValue(4321);
    setUp.parameter("MFACT5").setValue(987);
    setUp.parameter("KFACTFLOWMTR").setValue(5555);
    EXPECT_EQ(device.written(), (std::map<std::string, std::string>{{"FREQ5", "4321"},
                                                                    {"INT3", "658188"},
                                                                    {"INT7", "283686952306183"},
                                                                    {"KFACTFLOWMTR", "5555"},
                                                                    {"MFACT5", "987"},
                                                                    {"SETPOINT", "21.25"},
                                                                    {"TAG", "AB"}}));
    // The expected map holds only the edited names, so nothing else changed and no error log was
    // left.
    EXPECT_TRUE(setUp.errorLogs().empty());
}

TEST(WriteConfiguration, KFactorsFollowTheAutomaticUnitAndTheFactorMode)
{
    // Each case gives the device state set after the read and the exact set of names the write
    // must change.
    struct Case {
        int autoKUnit, kFactorMode;
        std::set<std::string> written;
    };
    // Read across the rows: automatic unit 1 sends KFACTFLOWMTR while 0 sends KFACTTOTAL1 and
    // KFACTFLOWRATE instead; factor mode 0 adds FREQ1 and MFACT1, mode 1 adds KFACTFLOWMTRB.
    const Case cases[] = {
        {1, 0, {"KFACTFLOWMTR", "FREQ1", "MFACT1"}},
        {0, 0, {"KFACTTOTAL1", "KFACTFLOWRATE", "FREQ1", "MFACT1"}},
        {0, 1, {"KFACTTOTAL1", "KFACTFLOWRATE", "KFACTFLOWMTRB"}},
        {1, 1, {"KFACTFLOWMTR", "KFACTFLOWMTRB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("automatic unit " + std::to_string(c.autoKUnit) + ", factor mode " + std::to_string(c.kFactorMode));
        // A fresh device per case, so the edits of one case cannot leak into the next.
        ReadDevice device;
        TransferSetUp& setUp = device.setUp;
        // Every candidate is raised by one so that any parameter actually sent differs from the
        // snapshot.
        for (const char* name : {"KFACTFLOWMTR", "KFACTFLOWMTRB", "KFACTTOTAL1", "KFACTFLOWRATE", "FREQ1", "MFACT1"})
            setUp.parameter(name).setValue(setUp.parameter(name).getValue() + 1);
        // Set after the read, so this is the state in force when the write runs.
        setUp.controller().device.setFlowMeterAutoKUnit(c.autoKUnit);
        setUp.controller().device.setFlowMeterKFactorMode(c.kFactorMode);
        std::set<std::string> written;
        // Only the names are compared; each value is just its old value plus one.
        for (const auto& [name, value] : device.written()) written.insert(name);
        EXPECT_EQ(written, c.written);
    }
}

TEST(WriteConfiguration, ClockSettingsOnlyWhileTheUserSetThem)
{
    // Each state runs on its own fresh device.
    for (const bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "time settings pending" : "no time settings pending");
        ReadDevice device;
        TransferSetUp& setUp = device.setUp;
        // All five get the same value; NZLTIME, NZLDATE and PULSEFREQ never reach the device, and
        // LOGTIME and LOGDATE go only while time settings are pending.
        for (const char* name : {"LOGTIME", "LOGDATE", "NZLTIME", "NZLDATE", "PULSEFREQ"})
            setUp.parameter(name).setValue(111111);
        setUp.controller().device.setTimeSettingsPending(pending);
        const auto written = device.written();
        if (pending)
            EXPECT_EQ(written, (std::map<std::string, std::string>{{"LOGDATE", "111111"}, {"LOGTIME", "111111"}}));
        else
            EXPECT_TRUE(written.empty());
        EXPECT_TRUE(setUp.errorLogs().empty());
    }
}

TEST(WriteConfiguration, AccessAndRegisterDecideWhatIsSent)
{
    // The simulator is started with write protection, which makes the value 5 set for INT1 below
    // the one refused in the log.
    ReadDevice device({"--write-protect", "1050"});
    TransferSetUp& setUp = device.setUp;
    DataController& controller = setUp.controller();
    // The service pass code (access 2) follows right after a refused parameter.
    setUp.parameter("INT1").setValue(5);
    setUp.parameter("PASSCODE").setValue(1);
    // The unit goes first even when the user may not edit it...
    setUp.parameter("FLOWMTRAUTOKUNIT").access = 0;
    setUp.parameter("FLOWMTRAUTOKUNIT").setValue(0);
    std::string message;
    // The message is taken back rather than required empty, since the refusal makes the write
    // report an error.
    const auto written = device.written({}, &message);
    // Only the unit reaches the device: neither INT1 nor PASSCODE shows up as changed.
    EXPECT_EQ(written, (std::map<std::string, std::string>{{"FLOWMTRAUTOKUNIT", "0"}}));
    EXPECT_EQ(message, "Error during writing of parameters.");
    const auto logs = setUp.errorLogs();
    // Exactly one error log, whose single line gives the caption, the refused value 5 and device
    // error 6 with its text.
    ASSERT_EQ(logs.size(), 1u);
    // rfind from position 0 can only match at the start, so this checks that the name begins with
    // WriteLog.
    EXPECT_EQ(logs[0].rfind("WriteLog", 0), 0u);
    EXPECT_EQ(logEntries(setUp.readLog(logs[0])),
              (std::vector<std::string>{"One byte, Value: 5, Error: 6, Device in write protect mode"}));
    // The title points to the log by the library folder plus its file name.
    EXPECT_EQ(controller.ProgressDialog()->TitleText(), "There were write errors.\r\nPlease check the error log: " +
                                                          setUp.library.dir.path() + "/" + logs[0]);

    // ...but without a register there is nothing to send it to.
    setUp.parameter("FLOWMTRAUTOKUNIT").address = 0;
    setUp.parameter("INT1").setValue(200);
    message.clear();
    // Only menu 12 is written, and the call must end with no error at all, so a parameter with
    // register 0 is skipped rather than failing.
    ASSERT_TRUE(controller.WriteConfiguration(message, {12}, false));
    EXPECT_EQ(message, "");
}

TEST(WriteConfiguration, CommunicationSettingsTakeThePortAlong)
{
    ReadDevice device;
    TransferSetUp& setUp = device.setUp;
    DataController& controller = setUp.controller();
    // All of these are in menu 21, the only menu written here.
    setUp.parameter("COMADDRESS").setValue(7);
    setUp.parameter("COMSPEED").setValue(5);
    setUp.parameter("COMPARITY").setValue(1);
    // Written after the new speed: it reaches the device only if the port followed.
    setUp.parameter("ZUMODE").setValue(0);
    std::string message;
    ASSERT_TRUE(controller.WriteConfiguration(message, {21}, false));
    EXPECT_EQ(message, "");
    // The link must now use the new address, speed and parity, and the device's dump shows the
    // same settings, parity 1 appearing as "E".
    EXPECT_EQ(setUp.bench.link.GetBusAddress(), 7);
    EXPECT_EQ(setUp.bench.link.SelectedSpeed(), controllertest::kSpeed19200);
    EXPECT_EQ(setUp.bench.link.SelectedParity(), 1);
    const std::string dump = setUp.dump();
    EXPECT_EQ(simtest::dumpValue(dump, "device.address"), "7");
    EXPECT_EQ(simtest::dumpValue(dump, "device.speed"), "19200");
    EXPECT_EQ(simtest::dumpValue(dump, "device.parity"), "E");
    // And the tool keeps talking to it.
    setUp.parameter("INT2").setValue(3);
    ASSERT_TRUE(controller.WriteConfiguration(message, {}, false));
    EXPECT_EQ(message, "");
    EXPECT_EQ(setUp.deviceValue("INT2"), "3");
    EXPECT_TRUE(setUp.errorLogs().empty());
}

TEST(WriteConfiguration, SpeedValueFourMeans9600)
{
    // value goes to COMSPEED; index is the link's speed selection after the write and deviceSpeed
    // the rate the device's dump must show.
    struct Case {
        int value, index;
        const char* deviceSpeed;
    };
    // 4 gives 9600 and 5 gives 19200, on the link and on the device alike.
    for (const Case c : {Case{4, controllertest::kSpeed9600, "9600"}, Case{5, controllertest::kSpeed19200, "19200"}}) {
        SCOPED_TRACE(c.value);
        ReadDevice device;
        device.setUp.parameter("COMSPEED").setValue(c.value);
        std::string message;
        ASSERT_TRUE(device.setUp.controller().WriteConfiguration(message, {21}, false));
        EXPECT_EQ(message, "");
        EXPECT_EQ(device.setUp.bench.link.SelectedSpeed(), c.index);
        EXPECT_EQ(device.setUp.deviceValue("device.speed"), c.deviceSpeed);
    }
}

TEST(WriteConfiguration, ZuModeSwitchesOnlyWhenTheDeviceTookIt)
{
    // modeAfter is the mode the link must be in after the write; the device record's ZU flag must
    // agree with it.
    struct Case {
        const char* what;
        int autoKUnit;
        std::vector<std::string> simArgs;
        int modeAfter;
    };
    const Case cases[] = {
        {"written with the automatic unit off", 0, {}, modbus::ModeAlternative},
        // The device switched but the tool did not; the next session check finds the device's mode.
        {"written with the automatic unit on: mode unchanged", 1, {}, modbus::ModeStandard},
        {"refused by the device", 0, {"--write-protect", "1355"}, modbus::ModeStandard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadDevice device(c.simArgs);
        TransferSetUp& setUp = device.setUp;
        DataController& controller = setUp.controller();
        // Set after the read, so the write sees this state.
        controller.device.setFlowMeterAutoKUnit(c.autoKUnit);
        setUp.parameter("ZUMODE").setValue(1);
        std::string message;
        ASSERT_TRUE(controller.WriteConfiguration(message, {21}, false));
        // The link is in the alternative mode only when the unit was off and the device accepted
        // ZUMODE; in the other two cases it stays standard.
        EXPECT_EQ(controller.Link()->ModThread()->CommMode(), c.modeAfter);
        EXPECT_EQ(controller.device.getZuModeActive(), c.modeAfter == modbus::ModeAlternative);
        // The tool and the device still understand each other.
        setUp.parameter("INT2").setValue(3);
        message.clear();
        // Menu 11 is written in whatever mode the link now holds; INT2 arriving shows both sides
        // use the same one.
        ASSERT_TRUE(controller.WriteConfiguration(message, {11}, false)) << message;
        EXPECT_EQ(setUp.deviceValue("INT2"), "3");
    }
}

TEST(WriteConfiguration, CancelStopsBeforeTheNextParameterAndIsReportedToTheCaller)
{
    // byDialog picks cancelling through the progress view or through the controller; readingBack
    // runs the write through writeAndReadBack instead of written().
    struct Case {
        const char* what;
        bool byDialog;
        bool readingBack = false;
    };
    for (const Case c : {Case{"the dialog's Cancel", true}, Case{"the program closing", false},
                         Case{"the dialog's Cancel of a write that reads back", true, true}}) {
        SCOPED_TRACE(c.what);
        ReadDevice device;
        TransferSetUp& setUp = device.setUp;
        DataController& controller = setUp.controller();
        // Of these three edits only INT1 is sent before the cancel takes effect.
        setUp.parameter("INT1").setValue(1);
        setUp.parameter("INT2").setValue(2);
        setUp.parameter("LINPOINTS").setValue(3);
        // A progress view that cancels on a refresh while the Settings menu is being written and
        // one parameter of it is done, so the next parameter is never sent.
        struct CancelInSettings : ProgressView {
            CancelInSettings(int menuCount, bool readMode, std::function<void(ProgressView&)> cancel)
                : ProgressView(menuCount, readMode), cancel_(std::move(cancel))
            {
            }
            void refresh() override
            {
                if (CurrentMenuText() == "Currently writing menu: Settings" && ParametersDone() == 1) cancel_(*this);
            }
            std::function<void(ProgressView&)> cancel_;
        };
        // Every progress view the write creates is one of these; the factory that was installed
        // before is kept and put back after the write, and c and controller, captured by
        // reference, outlive it.
        const auto previous = installProgressViewFactory([&](int menuCount, bool readMode) {
            return std::make_unique<CancelInSettings>(menuCount, readMode, [&](ProgressView& view) {
                if (c.byDialog) view.Cancel();
                else controller.CancelTransfer();
            });
        });
        std::string message;
        std::map<std::string, std::string> written;
        if (c.readingBack) {
            // Same empty menu list and third argument true as written() passes.
            const verify::Outcome outcome = verify::writeAndReadBack(controller, {}, true);
            message = outcome.writeMessage;
            written = changes(device.before, settings(setUp.dump()));
            // Stopped by the user: nothing is read back, so the values that were not sent stay as they were edited.
            EXPECT_EQ(setUp.parameter("INT2").getValue(), 2);
            EXPECT_EQ(setUp.parameter("LINPOINTS").getValue(), 3);
            EXPECT_FALSE(outcome.verified());
        } else {
            written = device.written({}, &message);
        }
        installProgressViewFactory(previous);
        EXPECT_EQ(message, "Write operation incomplete, canceled by user.");
        // In all three ways of cancelling, only INT1 differs from the read.
        EXPECT_EQ(written, (std::map<std::string, std::string>{{"INT1", "1"}}));
        // The cancel is reported through both the returned message and the dialog title.
        EXPECT_EQ(controller.ProgressDialog()->TitleText(),
                  "There were write errors.\r\nWrite operation incomplete, canceled by user.");
        EXPECT_EQ(controller.ProgressDialog()->MenusDone(), 7) << "every later menu still shows its title";
        // The cancel request is cleared once the write ends, so it cannot stop the next transfer.
        EXPECT_FALSE(controller.transfer().cancelRequested());
    }
}

TEST(WriteConfiguration, TheWindowsBusyHandlingDoesNotStopAWrite)
{
    ReadDevice device;
    TransferSetUp& setUp = device.setUp;
    DataController& controller = setUp.controller();
    setUp.parameter("INT1").setValue(1);
    setUp.parameter("TAG").setTextValue("LATE");
    // A view that asks for a cancel on every refresh during Settings, through
    // transfer().requestCancel() rather than the dialog or the controller.
    struct RequestInSettings : ProgressView {
        RequestInSettings(int menuCount, bool readMode, DataController& c) : ProgressView(menuCount, readMode), c_(c) {}
        void refresh() override
        {
            if (CurrentMenuText() == "Currently writing menu: Settings") c_.transfer().requestCancel();
        }
        DataController& c_;
    };
    const auto previous = installProgressViewFactory([&](int menuCount, bool readMode) {
        return std::make_unique<RequestInSettings>(menuCount, readMode, controller);
    });
    // written() also requires an empty message, so this request on its own did not stop or fail
    // the write.
    const auto written = device.written();
    installProgressViewFactory(previous);
    EXPECT_EQ(written, (std::map<std::string, std::string>{{"INT1", "1"}, {"TAG", "LATE"}}));
    EXPECT_FALSE(controller.transfer().cancelRequested()) << "cleared when the write ends";
}

TEST(WriteConfiguration, ARefusedPointNumberFailsItsFrequencyInBothDirections)
{
    // The fixture is used without ReadDevice because a read and a write of menu 13 are both
    // checked on one simulator started with write protection.
    TransferSetUp setUp;
    std::vector<std::string> args = kDistinctValues;
    args.insert(args.end(), {"--write-protect", "13"});
    setUp.start(args);
    DataController& controller = setUp.controller();
    // The read runs first on the same setUp, so the write phase finds both logs in errorLogs and
    // picks its own by prefix.
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "write");
        if (!read) {
            // LINPOINTS is changed for the write only; the check after the loop shows it reached
            // the device.
            setUp.parameter("LINPOINTS").setValue(9);
            // The read failed them: only values the user typed since go to the device.
            for (Parameter* point : controller.ParametersOfMenu(13)) point->setOrigin(ValueSource::Typed);
        }
        std::string message;
        // The call returns true even though values were refused; the failure shows only as a
        // non-empty message and in the log.
        ASSERT_TRUE(read ? controller.ReadConfiguration(message, {13}, false)
                         : controller.WriteConfiguration(message, {13}, false));
        EXPECT_EQ(message.empty(), false);
        const auto logs = setUp.errorLogs();
        const std::string prefix = read ? "ReadLog" : "WriteLog";
        const auto log = std::find_if(logs.begin(), logs.end(), [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
        ASSERT_NE(log, logs.end());
        const auto entries = logEntries(setUp.readLog(*log));
        ASSERT_EQ(entries.size(), 16u) << "one line per point, none for the factors";
        // The frequency's first value byte: 1000 is 0x03E8.
        EXPECT_EQ(entries[0], "Point 1 frequency, Value: -24, Error: 6, Device in write protect mode");
    }
    EXPECT_EQ(setUp.deviceValue("LINPOINTS"), "9") << "the rest of the menu was written";
}

// A writer without pages takes the K-factor state from the values as the pages
// would, and leaves the device's clock alone whatever the record held.
TEST(WriteConfiguration, StateForAWriterWithoutPagesComesFromTheValues)
{
    // values are the only parameters the bare controller gets; autoKUnit and kFactorMode are the
    // state TakeWriteStateFromValues must derive from them.
    struct Case {
        const char* what;
        std::map<std::string, std::int64_t> values;
        int modelCode;
        int autoKUnit, kFactorMode;
    };
    // Unit values 0 to 2 are kept, while 3, -1 or a missing parameter give 0; factor mode 1 is
    // kept only for model code 618, and model 482 gets 0.
    const std::vector<Case> cases = {
        {"automatic unit off", {{"FLOWMTRAUTOKUNIT", 0}}, 482, 0, 0},
        {"automatic unit 2", {{"FLOWMTRAUTOKUNIT", 2}}, 482, 2, 0},
        {"automatic unit out of range", {{"FLOWMTRAUTOKUNIT", 3}}, 482, 0, 0},
        {"automatic unit negative", {{"FLOWMTRAUTOKUNIT", -1}}, 482, 0, 0},
        {"no automatic unit in the model", {}, 482, 0, 0},
        {"dual K-factor model", {{"FLOWMTRAUTOKUNIT", 1}, {"FLOWMTRKFACT", 1}}, 618, 1, 1},
        {"factor mode of another model", {{"FLOWMTRAUTOKUNIT", 1}, {"FLOWMTRKFACT", 1}}, 482, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A controller on its own: no simulator, no fixture.
        DataController controller;
        for (const auto& [name, value] : c.values) {
            auto* parameter = new Parameter();
            parameter->setName(name);
            parameter->setValue(value);
            controller.parameters.push_back(parameter);
        }
        // Rebuilds the name index so that the parameters just pushed can be found by name.
        controller.RebuildParameterIndex();
        controller.device.setModelCode(c.modelCode);
        // What the record held before must not matter.
        controller.device.setFlowMeterAutoKUnit(1);
        controller.device.setFlowMeterKFactorMode(1);
        controller.device.setTimeSettingsPending(true);

        controller.TakeWriteStateFromValues();
        EXPECT_EQ(controller.device.getFlowMeterAutoKUnit(), c.autoKUnit);
        EXPECT_EQ(controller.device.getFlowMeterKFactorMode(), c.kFactorMode);
        // Pending time settings are cleared in every case.
        EXPECT_FALSE(controller.device.getTimeSettingsPending());
    }
}

// The folder the program writes to is broken (a file where the folder should
// be): the values still reach the device, and the user learns once, after the
// write, which log is missing and why.
TEST(WriteConfiguration, AnErrorLogThatCannotBeWrittenIsToldOnceAndTheWriteGoesOn)
{
    // The protected range refuses INT1 and INT2, so the write fails in part and needs an error
    // log, while INT4 is expected to reach the device.
    ReadDevice device({"--write-protect", "1050-1051"});
    TransferSetUp& setUp = device.setUp;
    setUp.parameter("INT1").setValue(5);
    setUp.parameter("INT2").setValue(6);
    setUp.parameter("INT4").setValue(7);
    testsupport::TempDir elsewhere;
    // A regular file; the XDG config home and the program directory below are pointed at it and
    // beneath it, so no folder can be made there.
    const std::string notAFolder = elsewhere.write("config", "");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // The old value is copied, since the pointer from getenv need not stay valid after setenv.
    const std::string keptConfigHome = configHome != nullptr ? configHome : "";
    ::setenv("XDG_CONFIG_HOME", notAFolder.c_str(), 1);
    platform::setProgramDirectory(notAFolder + "/program");
    const std::size_t shownBefore = setUp.messages.shown().size();
    std::string message;
    const auto written = device.written({}, &message);
    // Both settings are put back right after the write, before any check that could end the test.
    platform::setProgramDirectory(setUp.library.dir.path());
    if (configHome != nullptr) ::setenv("XDG_CONFIG_HOME", keptConfigHome.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(written, (std::map<std::string, std::string>{{"INT4", "7"}}));
    EXPECT_EQ(message, "Error during writing of parameters.");
    auto shown = setUp.messages.shown();
    // Messages shown before this write are dropped, so only its own are counted.
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownBefore));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error log");
    const std::string log = setUp.controller().ProgressDialog()->TitleText().substr(
        std::string("There were write errors.\r\nPlease check the error log: ").size());
    EXPECT_EQ(log.rfind(notAFolder + "/", 0), 0u) << log;
    // The message names that path and the reason, the text for ENOTDIR.
    EXPECT_EQ(shown[0].text, "The error log could not be written.\r\n" + log + ": Not a directory");

    // The next operation whose log can be written says nothing of the last one's.
    setUp.parameter("INT4").setValue(8);
    // Settings are back to normal, so this log lands in the library folder; the return value is
    // not needed here.
    device.written({}, &message);
    // No new message was shown, and exactly one log exists.
    EXPECT_EQ(setUp.messages.shown().size(), shownBefore + 1);
    EXPECT_EQ(setUp.errorLogs().size(), 1u);
}

// Logs are named after the second they start in. Another run of the program (a
// site's other port) that started its log in the same second keeps it: this
// write's log takes a name of its own, and the result names that one.
TEST(WriteConfiguration, AnotherRunsLogOfTheSameSecondIsNotWrittenOver)
{
    ReadDevice device({"--write-protect", "1050-1051"});
    TransferSetUp& setUp = device.setUp;
    setUp.parameter("INT1").setValue(5);
    // The other run's logs, for this second and the next few the write may start in.
    const std::string others = "Model ID: another device\r\n";
    std::vector<std::string> taken;
    // Stamps for this second and the four after it, each built by fileStampText from local time,
    // cover a write that starts up to four seconds later.
    const std::time_t now = std::time(nullptr);
    for (int second = 0; second < 5; ++second) {
        const std::time_t then = now + second;
        std::tm local{};
        ::localtime_r(&then, &local);
        taken.push_back("WriteLog" + stringhelper::fileStampText(local) + ".txt");
        // Each is filled with another device's text so that any overwrite would show.
        setUp.library.dir.write(taken.back(), others);
    }
    std::string message;
    device.written({}, &message);
    EXPECT_EQ(message, "Error during writing of parameters.");

    // None of the other run's logs changed.
    for (const std::string& name : taken) EXPECT_EQ(setUp.readLog(name), others) << name;
    const auto logs = setUp.errorLogs();
    // Exactly one new log, found as the only name not in taken.
    ASSERT_EQ(logs.size(), taken.size() + 1);
    std::string own;
    for (const std::string& name : logs)
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) own = name;
    // Its name carries "-2" right before the extension.
    EXPECT_NE(own.find("-2.txt"), std::string::npos) << own;
    // It starts with its own header and holds the refusal.
    EXPECT_EQ(setUp.readLog(own).rfind("Model ID: ", 0), 0u);
    EXPECT_NE(setUp.readLog(own).find("Error: 6, Device in write protect mode"), std::string::npos) << setUp.readLog(own);
    const std::string title = setUp.controller().ProgressDialog()->TitleText();
    // The dialog names this log, not one of the other run's.
    EXPECT_NE(title.find(own), std::string::npos) << title;
}
