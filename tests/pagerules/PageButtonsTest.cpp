// The page buttons against the simulated instrument: questions answered by
// script, the effect seen in the simulator's dump, and the busy guard that
// keeps a second operation (or the page's deletion) away while one waits on
// the device.
#include "controller/SimulatedDevice.h"
#include "pages/Tabviewclass.h"
#include "platform/ProgramDirectory.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

using namespace controllertest;
using platform::MessageAnswer;

namespace {

const std::vector<std::string> kS482 = {"--model", "S482-P", "--version", "030700", "--serial", "12345",
                                        "--model-code", "482", "--reset-silence", "50", "--restart-silence", "50"};

class PageButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* shipped : {"img", "lib"})
            std::filesystem::create_directory_symlink(std::filesystem::path(SETWRIGHT_SOURCE_DIR) / shipped,
                                                      std::filesystem::path(program.path()) / shipped);
        platform::setProgramDirectory(program.path());
    }
    void TearDown() override { platform::setProgramDirectory(""); }

    void connect(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = kS482;
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(bench.startDevice(args).started());
        bench.openPort();
        std::string message;
        DataController& controller = bench.controller;
        ASSERT_TRUE(controller.IdentifyDevice(message)) << message;
        ASSERT_TRUE(controller.LoadModelDefinition(controller.device.model, controller.device.typeDesignation,
                                                   "030700", message))
            << message;
        controller.commands().setSettlingMs(100);
        controller.SetSessionMode(SessionMode::smDevice);
    }

    TabView& page(int menu)
    {
        pages.push_back(std::make_unique<TabView>(nullptr, nullptr, &bench.controller, false, false, menu,
                                                  menu == 10 ? &refreshActive : nullptr));
        TabView& shown = *pages.back();
        PageHooks hooks = shown.hooks();
        hooks.busy = &busy;
        hooks.workAreaEnabler = [this](bool enabled) { workAreaEnabledLog.push_back(enabled); };
        shown.setHooks(std::move(hooks));
        return shown;
    }
    static QPushButton* button(TabView& page, const char* name)
    {
        return page.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    std::string dumpValue(const std::string& name) { return simtest::dumpValue(bench.dump(), name); }

    testsupport::TempDir program;
    SimulatedBench bench;
    testsupport::ScriptedMessages messages;
    std::vector<std::unique_ptr<TabView>> pages;
    bool busy = false;
    bool refreshActive = false;
    std::vector<bool> workAreaEnabledLog;
};

// The first button whose name begins with `prefix` (and goes on after it, when asked).
QPushButton* firstButton(TabView& page, const char* prefix, bool longer)
{
    for (QPushButton* candidate : page.findChildren<QPushButton*>()) {
        const QString name = candidate->objectName();
        if (name.startsWith(prefix) && (!longer || name.size() > int(std::strlen(prefix)))) return candidate;
    }
    return nullptr;
}

int runtimeMenu(const DataController& controller)
{
    for (const auto& [number, title] : controller.device.menuTitles)
        if (number == 10) return number;
    return -1;
}

}  // namespace

TEST_F(PageButtons, ClearTotalAsksAndClearsByItsMaskUnderTheBusyGuard)
{
    connect();
    ASSERT_EQ(runtimeMenu(bench.controller), 10);
    TabView& runtime = page(10);
    QPushButton* clear = firstButton(runtime, "btnClear", true);
    ASSERT_NE(clear, nullptr);

    messages.answerWith({MessageAnswer::No});
    clear->click();
    EXPECT_EQ(dumpValue("device.clearedTotals"), "");

    messages.answerWith({MessageAnswer::Yes});
    clear->click();
    EXPECT_NE(dumpValue("device.clearedTotals"), "");
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "Clear Total");
    EXPECT_EQ(shown[1].text, "Are you sure?\r\nThis action will clear the selected total.");
    EXPECT_FALSE(busy);
    // Held for the clearing, and again for the runtime read after it.
    EXPECT_EQ(workAreaEnabledLog, (std::vector<bool>{false, true, false, true}));
}

TEST_F(PageButtons, LineCommandsReachTheDevice)
{
    connect();
    TabView& runtime = page(10);
    for (const char* name : {"btnQLM4620Start", "btnQLM4620Start1", "btnQLM4620Start2", "btnQLM4620Stop",
                             "btnQLM4620Release"}) {
        QPushButton command(name);
        command.setObjectName(name);
        runtime.PageButtonClick(&command);
    }
    EXPECT_EQ(dumpValue("device.lineCommands"), "0,1,2,3,4");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PageButtons, CommandsCalledDirectlyReachTheDevice)
{
    connect();
    TabView& runtime = page(10);
    // The handler tells the buttons apart by name alone.
    QPushButton line("Stop");
    line.setObjectName("btnQLM4620Stop");
    runtime.PageButtonClick(&line);
    QPushButton all("Clear all totals");
    all.setObjectName("btnClear");
    messages.answerWith({MessageAnswer::Yes});
    runtime.PageButtonClick(&all);
    EXPECT_EQ(dumpValue("device.lineCommands"), "3");
    EXPECT_EQ(dumpValue("device.clearedTotals"), "511");
}

TEST_F(PageButtons, ShelfModeComesAfterASuccessfulWrite)
{
    connect();
    TabView& runtime = page(10);
    QPushButton shelf("Shelf");
    shelf.setObjectName("btnShelf");
    messages.answerWith({MessageAnswer::No});
    runtime.PageButtonClick(&shelf);
    EXPECT_EQ(dumpValue("device.shelfMode"), "0");

    messages.answerWith({MessageAnswer::Yes});
    runtime.PageButtonClick(&shelf);
    EXPECT_EQ(dumpValue("device.shelfMode"), "1");
    const auto shown = messages.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "Values were successfully written to the device and device has entered Shelf mode.");
}

TEST_F(PageButtons, ShelfModeIsAbortedWhenTheWriteFails)
{
    connect({"--silent-after", "40"});
    // Values the user chose: never read, the model's defaults would not be sent at all.
    bench.controller.resetToDefaults(true);
    TabView& runtime = page(10);
    QPushButton shelf("Shelf");
    shelf.setObjectName("btnShelf");
    messages.answerWith({MessageAnswer::Yes});
    runtime.PageButtonClick(&shelf);
    const auto shown = messages.shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().text.find("Going to shelf mode is aborted. Please try again."), std::string::npos);
    EXPECT_FALSE(busy);
}

TEST_F(PageButtons, RestartAndFactoryResetAskFirst)
{
    connect();
    TabView& info = page(10);
    QPushButton restart("Restart");
    restart.setObjectName("btnRestartUnit");
    messages.answerWith({MessageAnswer::Cancel});
    info.PageButtonClick(&restart);
    EXPECT_EQ(dumpValue("device.restarts"), "0");
    messages.answerWith({MessageAnswer::Ok});
    info.PageButtonClick(&restart);
    EXPECT_EQ(dumpValue("device.restarts"), "1");
    EXPECT_EQ(bench.controller.device.serialNumber, 12345);  // identified again

    QPushButton reset("Factory reset");
    reset.setObjectName("btnFactoryReset");
    messages.answerWith({MessageAnswer::Yes, MessageAnswer::No});
    info.PageButtonClick(&reset);
    EXPECT_EQ(dumpValue("device.factoryResets"), "0");
    const auto shown = messages.shown();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[shown.size() - 2].title, "Factory defaults");
    EXPECT_EQ(shown.back().title, "Factory defaults");
}

// While one operation waits on the device, the window's other commands find
// `busy` set: a second refresh does nothing, a clear is refused and stops the
// runtime refresh, and the page is still there when the first one ends.
TEST_F(PageButtons, BusyGuardKeepsSecondOperationsAwayWhileOneWaits)
{
    connect({"--response-delay", "30"});
    TabView& runtime = page(10);
    QPushButton refresh("Refresh");
    refresh.setObjectName("btnRefresh");
    QPushButton clear("Clear");
    clear.setObjectName("btnClear");
    refreshActive = true;

    bool sawBusy = false;
    int nestedRefreshes = 0;
    QTimer during;
    during.setSingleShot(true);
    QObject::connect(&during, &QTimer::timeout, [&] {
        sawBusy = busy;
        const int requestsBefore = std::stoi(dumpValue("device.requests"));
        runtime.PageButtonClick(&refresh);  // does nothing while busy
        ++nestedRefreshes;
        runtime.PageButtonClick(&clear);  // refused at once
        // Only the transaction already on its way may still reach the device
        // (its request, and its tries on a loaded machine); a second refresh
        // or the clearing would send a page of requests of their own.
        EXPECT_LE(std::stoi(dumpValue("device.requests")) - requestsBefore, bench.link.NumberOfTries());
    });
    during.start(50);
    runtime.PageButtonClick(&refresh);
    EXPECT_TRUE(sawBusy);
    EXPECT_EQ(nestedRefreshes, 1);
    EXPECT_FALSE(busy);
    EXPECT_FALSE(refreshActive);
    // The refused clear asked the running read to stop; it says so when it ends.
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Device is busy, please try again.");
    EXPECT_EQ(shown[1].text, "Read operation incomplete, canceled by user.");
    EXPECT_EQ(workAreaEnabledLog, (std::vector<bool>{false, true}));
    EXPECT_EQ(dumpValue("device.clearedTotals"), "");
}

TEST_F(PageButtons, ClockWriteFailureIsReported)
{
    connect({"--write-protect", "0-65535"});
    // Find a page with a device clock.
    DataController& controller = bench.controller;
    Parameter* clock = controller.FindParameter("NZLTIME");
    if (clock == nullptr) GTEST_SKIP() << "this model has no device clock";
    TabView& clockPage = page(clock->menu);
    QPushButton* now = firstButton(clockPage, "btnTime", false);
    ASSERT_NE(now, nullptr);
    now->click();
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().title, "Communication error");
    EXPECT_FALSE(busy);
}
