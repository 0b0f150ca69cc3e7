// The main window's commands against a simulated instrument: the questions
// each asks, the session it leaves, and the files it saves and loads.
#include "app/Configform.h"
#include "app/ConfigurationFileCommands.h"
#include "portsetup/Modbus.h"
#include "platform/WritableDirectory.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"
#include "SimulatedWindowSuite.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using platform::MessageAnswer;
using Titles = std::vector<std::string>;

// All tests share one window and one simulated instrument for the whole suite, so each test begins
// from the session the one before it left. Most tests therefore connect and read first.
class MainCommands : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        startSuite();
        // A short progress tail lets the progress window close soon after each command ends.
        window->setProgressTailMs(10);
    }

    // Runs `command` answering with `answers`; the titles of everything shown, in order.
    static Titles run(const std::function<void()>& command, std::vector<MessageAnswer> answers = {})
    {
        // The scripted messages answer each question in turn and record what was shown and which
        // files were asked for, for as long as this object lives.
        testsupport::ScriptedMessages messages;
        messages.answerWith(std::move(answers));
        command();
        Titles titles;
        for (const auto& message : messages.shown()) titles.push_back(message.title);
        return titles;
    }
    static Parameter* parameter(const std::string& name) { return window->dataController.FindParameter(name); }
    // The caption of the tree's current item, or an empty text when nothing is selected.
    static std::string childOfSelection()
    {
        QTreeWidgetItem* current = window->navigationTree->currentItem();
        return current != nullptr ? current->text(0).toStdString() : "";
    }
};

struct Step {
    const char* label;
    void (TEConfigForm::*command)();
    std::vector<MessageAnswer> answers;
    Titles shown;
    SessionMode mode;
    // -1 skips the configChanged check for steps whose outcome there is not fixed by the table.
    int changed;  // -1: not looked at
};

TEST_F(MainCommands, QuestionsAndSessionTransitionsAgainstTheInstrument)
{
    using F = TEConfigForm;
    using A = MessageAnswer;
    // The rows run in order against one session. Connecting without reading leaves unwritten
    // values, so the cancelled disconnect that follows keeps the device session. A read clears the
    // change flag, and once nothing has changed a second read asks nothing. The closing rows
    // connect with a read and then disconnect without a question.
    const Step steps[] = {
        {"connect, decline the read", &F::btnConnectDeviceClick, {A::No}, {"Connect Device"}, SessionMode::smDevice, 1},
        {"disconnect with unwritten values, cancelled", &F::btnConnectDeviceClick, {A::Cancel},
         {"Disconnect device"}, SessionMode::smDevice, 1},
        {"read after the question", &F::btnReadFromDeviceClick, {A::Ok}, {"Read from device"}, SessionMode::smDevice, 0},
        {"read again asks nothing", &F::btnReadFromDeviceClick, {}, {}, SessionMode::smDevice, 0},
        {"write", &F::btnWriteToDeviceClick, {A::Ok}, {"Write to device"}, SessionMode::smDevice, 0},
        {"write declined", &F::btnWriteToDeviceClick, {A::Cancel}, {"Write to device"}, SessionMode::smDevice, 0},
        {"save as default", &F::btnSaveDefaultConfigClick, {A::Yes}, {"Default configuration", "Setwright"},
         SessionMode::smDevice, 0},
        {"load default declined", &F::btnLoadDefaultConfigClick, {A::No}, {"Default configuration"}, SessionMode::smDevice, -1},
        {"load default", &F::btnLoadDefaultConfigClick, {A::Yes}, {"Default configuration", "Setwright"},
         SessionMode::smDevice, -1},
        {"factory defaults declined", &F::btnFactoryConfigurationClick, {A::No}, {"Reload factory defaults"},
         SessionMode::smDevice, -1},
        {"factory defaults", &F::btnFactoryConfigurationClick, {A::Yes}, {"Reload factory defaults", "Setwright"},
         SessionMode::smDevice, -1},
        {"read when values changed: cancelled", &F::btnReadFromDeviceClick, {A::Cancel}, {"Read from device"},
         SessionMode::smDevice, 1},
        {"disconnect confirmed", &F::btnConnectDeviceClick, {A::Ok}, {"Disconnect device"}, SessionMode::smNone, 0},
        {"load default without a session does nothing", &F::btnLoadDefaultConfigClick, {}, {}, SessionMode::smNone, 0},
        {"connect and read at once", &F::btnConnectDeviceClick, {A::Yes}, {"Connect Device"}, SessionMode::smDevice, 0},
        {"disconnect with nothing changed asks nothing", &F::btnConnectDeviceClick, {}, {}, SessionMode::smNone, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        // The factory-defaults rows before this one leave the flag unchecked, so it is set here to
        // make the read ask first.
        if (std::string(step.label) == "read when values changed: cancelled") window->session().configChanged = true;
        // Calls the row's member function on the suite's window through the pointer to member.
        EXPECT_EQ(run([&] { (window.get()->*step.command)(); }, step.answers), step.shown);
        EXPECT_EQ(window->session().sessionMode, step.mode);
        if (step.changed >= 0) {
            EXPECT_EQ(window->session().configChanged, step.changed == 1);
        }
        // Every command must release the busy flag, whether it was answered, declined or
        // cancelled.
        EXPECT_FALSE(window->session().busy);
    }
}

TEST_F(MainCommands, ReadSetsUpTheDeviceAndShowsTheFirstOperationalPage)
{
    EXPECT_EQ(run([] { window->btnConnectDeviceClick(); }, {MessageAnswer::Yes}), Titles{"Connect Device"});
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    EXPECT_TRUE(window->session().modelReady);
    EXPECT_EQ(window->dataController.device.getSerialNumber(), 12345);
    // The status text must begin with the serial in its seven-digit form.
    EXPECT_EQ(window->StatusText(1).rfind(" Current device: 0012345/", 0), 0u) << window->StatusText(1);
    ASSERT_GT(window->navigationTree->topLevelItemCount(), 1);
    // After the read the selected page is a child of the second top-level node, the first page
    // past Home.
    EXPECT_EQ(window->navigationTree->currentItem()->parent(), window->navigationTree->topLevelItem(1));
    EXPECT_FALSE(window->session().configChanged);

    // The progress window is closed once the tail has passed.
    ProgressView* progress = window->dataController.ProgressDialog();
    ASSERT_NE(progress, nullptr);
    // The progress window counts as closed once it reports a cancel request, which should come
    // within two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress->CancelRequested(); }, 2000));
}

TEST_F(MainCommands, SaveLoadAndExportAConfiguration)
{
    run([] { window->btnConnectDeviceClick(); }, {MessageAnswer::Yes});
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    Parameter* tag = parameter("TAGNUMBER");
    ASSERT_NE(tag, nullptr);
    tag->setValue(4711);
    // Marks the edit as unsaved so that the test can check which kinds of save clear the mark.
    window->session().configChanged = true;

    // An export keeps the edits unsaved; a configuration file saves them.
    const std::string csv = program->folder.file("export.csv");
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({csv});
        // The company name holds the separator, so the export must quote it, as the find below
        // shows.
        window->configurationFiles().saveChoice().exportCompanyName = "Acme; Water";
        window->configurationFiles().saveChoice().SaveDialog1.defaultSuffix = "csv";
        window->SaveConfigButtonClick();
        ASSERT_EQ(messages.fileRequests().size(), 1u);
        // The offered file name is built from the serial 12345.
        EXPECT_EQ(messages.fileRequests()[0].fileName, "s-n0012345");
        EXPECT_EQ(messages.shown().at(0).text, "Saved configuration.");
    }
    EXPECT_TRUE(window->session().configChanged);
    EXPECT_NE(program->folder.read("export.csv").find("Company name        ;\" Acme; Water\"\r\n"), std::string::npos);

    // With captions: the same lines, each value followed by caption, shown value and unit, for a spreadsheet.
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({program->folder.file("readable.csv")});
        window->configurationFiles().saveChoice().exportWithCaptions = true;
        window->SaveConfigButtonClick();
        window->configurationFiles().saveChoice().exportWithCaptions = false;
        EXPECT_EQ(messages.shown().at(0).text, "Saved configuration.");
    }
    const std::string readable = program->folder.read("readable.csv");
    // The captioned export starts with the UTF-8 byte order mark, then the same company line.
    EXPECT_EQ(readable.rfind("\xEF\xBB\xBF" "Company name        ;\" Acme; Water\"\r\n", 0), 0u) << readable.substr(0, 80);
    EXPECT_NE(readable.find("TAGNUMBER           ; 4711;Tag number;0004711;\r\n"), std::string::npos);

    const std::string kvc = program->folder.file("s-n0012345.kvc");
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({kvc});
        window->configurationFiles().saveChoice().exportCompanyName.clear();
        window->configurationFiles().saveChoice().SaveDialog1.defaultSuffix = "kvc";
        window->SaveConfigButtonClick();
        EXPECT_EQ(messages.shown().at(0).text, "Saved configuration.");
    }
    // Only the configuration file clears the change mark; both exports above left it set.
    EXPECT_FALSE(window->session().configChanged);
    EXPECT_NE(program->folder.read("s-n0012345.kvc").find("TAGNUMBER           = 4711\r\n"), std::string::npos);

    // Offline: the file sets its model up and its values come back.
    run([] { window->btnConnectDeviceClick(); }, {MessageAnswer::Ok});
    // The disconnect leaves no session, so loading the file has to set its model up from the file
    // alone.
    ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({kvc});
        window->btnLoadConfigurationClick();
        EXPECT_EQ(messages.shown().at(0).text, "Loaded configuration from " + kvc + ".");
    }
    EXPECT_EQ(window->session().sessionMode, SessionMode::smOffline);
    EXPECT_TRUE(window->session().modelReady);
    EXPECT_FALSE(window->session().firmwareText.empty());
    ASSERT_NE(parameter("TAGNUMBER"), nullptr);
    EXPECT_EQ(parameter("TAGNUMBER")->getValue(), 4711);
    EXPECT_GT(window->navigationTree->topLevelItemCount(), 1);

    // Unsaved edits are not replaced without the question.
    window->session().configChanged = true;
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::Cancel});
        messages.chooseFiles({kvc});
        window->btnLoadConfigurationClick();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].title, "Load configuration");
        EXPECT_TRUE(messages.fileRequests().empty());
    }
}

TEST_F(MainCommands, AFileOfAnotherModelIsRefusedInADeviceSession)
{
    run([] { window->btnConnectDeviceClick(); }, {MessageAnswer::Yes});
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    // The file names a model other than the connected one, so the load must be refused with the
    // session and model left as they were.
    const std::string other = program->folder.write(
        "other.kvc", "[MODEL]\r\nID = T263-P_030900\r\n[OTHERS]\r\nMODEL = T263-P\r\n");
    const std::string model = window->dataController.device.model;
    testsupport::ScriptedMessages messages;
    messages.chooseFiles({other});
    window->btnLoadConfigurationClick();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Selected file is not valid for this model.");
    EXPECT_EQ(window->session().sessionMode, SessionMode::smDevice);
    EXPECT_EQ(window->dataController.device.model, model);
}

TEST_F(MainCommands, AFileNamedOnTheCommandLineOpensWithItsValues)
{
    run([] { window->btnConnectDeviceClick(); }, {MessageAnswer::Yes});
    parameter("TAGNUMBER")->setValue(321);
    // Saved with '=' between name and value, the same form as the file the save command wrote
    // above.
    ASSERT_TRUE(window->dataController.saveConfiguration(program->folder.file("site.kvc"), '='));
    run([] { window->btnConnectDeviceClick(); }, {MessageAnswer::Ok});
    ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);

    // A file named on the command line loads with no questions and starts an offline session. The
    // serial 0 shows that no device record came with it.
    EXPECT_EQ(run([] { window->ProcessCommandLine({"setwright", "/site.kvc"}); }), Titles{});
    EXPECT_EQ(window->session().sessionMode, SessionMode::smOffline);
    EXPECT_TRUE(window->session().commandLineConfigLoaded);
    EXPECT_EQ(window->dataController.device.getSerialNumber(), 0);
    ASSERT_NE(parameter("TAGNUMBER"), nullptr);
    EXPECT_EQ(parameter("TAGNUMBER")->getValue(), 321);
    EXPECT_GT(window->navigationTree->topLevelItemCount(), 1);
}

TEST_F(MainCommands, AMissingCommandLineFileLeavesTheWindowWithoutASession)
{
    const Titles shown = run([] { window->ProcessCommandLine({"setwright", "/missing.kvc"}); });
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    EXPECT_FALSE(window->session().commandLineConfigLoaded);
    // Only Home stays in the tree.
    EXPECT_EQ(window->navigationTree->topLevelItemCount(), 1);
}

TEST_F(MainCommands, AFailedSaveIsToldAndKeepsTheOldFileAndTheEdits)
{
    run([] { window->btnConnectDeviceClick(); }, {MessageAnswer::Yes});
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    window->session().configChanged = true;
    // A name the file system takes, but with no room for the file written beside it.
    const std::string name = std::string(250, 'n') + ".kvc";
    const std::string kept = program->folder.write(name, "old content\r\n");
    testsupport::ScriptedMessages messages;
    messages.chooseFiles({kept});
    window->configurationFiles().saveChoice().SaveDialog1.defaultSuffix = "kvc";
    window->SaveConfigButtonClick();
    ASSERT_EQ(messages.shown().size(), 1u);
    // The reason follows the window's own words.
    EXPECT_EQ(messages.shown()[0].text, "Unable to save configuration.\r\n" + kept + ": File name too long");
    EXPECT_EQ(program->folder.read(name), "old content\r\n");
    EXPECT_TRUE(window->session().configChanged);
}

TEST_F(MainCommands, ACommandLineFileWhoseModelCannotBeSetUpLeavesOnlyHome)
{
    // An earlier test may have loaded a command-line file, so the flag is reset to show that this
    // load does not set it.
    window->session().commandLineConfigLoaded = false;
    program->folder.write("unknown.kvc", "[MODEL]\r\nID = Z999-P_030700\r\n[OTHERS]\r\nMODEL = Z999-P\r\n");
    const Titles shown = run([] { window->ProcessCommandLine({"setwright", "/unknown.kvc"}); });
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    EXPECT_FALSE(window->session().commandLineConfigLoaded);
    EXPECT_FALSE(window->session().modelReady);
    ASSERT_EQ(window->navigationTree->topLevelItemCount(), 1);
    EXPECT_EQ(window->navigationTree->topLevelItem(0)->text(0), "Home");
}

// A device that takes its time over every answer, so a page command is still waiting when the user presses on.
class SlowDeviceWindow : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        // Every answer from the simulated device is delayed by 30 ms, so a page refresh takes long
        // enough for the timer below to fire inside it.
        startSuite({"--response-delay", "30"});
        window->setProgressTailMs(10);
    }
};

TEST_F(SlowDeviceWindow, ReleaseAndRefreshPressedDuringAPageCommandWaitTheirTurn)
{
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Yes});
    window->btnConnectDeviceClick();
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    auto* refresh = window->findChild<QPushButton*>("btnRefresh");
    ASSERT_NE(refresh, nullptr);
    const std::vector<TabView*> pages = window->pages();

    bool sawBusy = false;
    // Starts true so that the check fails if the timer never fires during the refresh.
    bool releaseOffered = true;
    QTimer during;
    during.setSingleShot(true);
    // Runs while the refresh still waits for the device. It records the busy flag and whether the
    // connect action is enabled, then tries the connect action, the connect handler and a second
    // refresh.
    QObject::connect(&during, &QTimer::timeout, [&] {
        sawBusy = window->session().busy;
        releaseOffered = window->menuConnectDevice->isEnabled();
        window->menuConnectDevice->trigger();  // the tool button: off while busy
        window->btnConnectDeviceClick();       // the handler reached all the same is refused
        refresh->click();                      // a second refresh does not start
    });
    during.start(50);
    // The 50 ms timer fires while this click is still working through the delayed answers.
    refresh->click();

    EXPECT_TRUE(sawBusy);
    EXPECT_FALSE(releaseOffered);
    EXPECT_FALSE(window->session().busy);
    EXPECT_EQ(window->session().sessionMode, SessionMode::smDevice);
    // Neither the refused disconnect nor the second refresh may have rebuilt the pages.
    EXPECT_EQ(window->pages(), pages);
    const auto shown = messages.shown();
    // Across the attempts made while busy, the busy message must be shown exactly once.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const platform::Message& m) { return m.text == "Device is busy, please try again."; }),
              1);
}

}  // namespace
