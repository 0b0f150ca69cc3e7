// Values the window did not read from the simulated instrument, driven as a
// person: a read cancelled halfway or a register that never answers leaves
// them marked on their pages, in the tree and in the identification area; the
// write question counts them, and the instrument keeps its own values for them.
#include "app/Configform.h"
#include "controller/ValueOrigins.h"
#include "dialogs/Rwprogressform.h"
#include "portsetup/Modbus.h"
#include "pages/Tabviewclass.h"
#include "support/Screenshot.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"
#include "SimulatedWindowSuite.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

using platform::MessageAnswer;
using testsupport::WindowDriver;

const char* const kCancelled = "There were read errors.\nRead operation incomplete, canceled by user.";

TRWProgress* progressWindow(TEConfigForm& window)
{
    return dynamic_cast<TRWProgress*>(window.dataController.ProgressDialog());
}

// The result shown, the progress window closed by its button as a person does.
QString closeResult(TEConfigForm& window)
{
    TRWProgress* progress = progressWindow(window);
    if (progress == nullptr) return {};
    const QString result = progress->lblTitle->text();
    if (progress->isVisible() && progress->btnCancelRW->text() == "Close")
        QTest::mouseClick(progress->btnCancelRW, Qt::LeftButton);
    return result;
}

QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& caption)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if ((*it)->text(0) == caption && (*it)->parent() != nullptr) return *it;
    return nullptr;
}

// The text of the last question titled "Write to device", or "" when none was asked.
std::string writeQuestion(const WindowDriver& person)
{
    std::string text;
    for (const platform::Message& shown : person.messages.shown())
        if (shown.title == "Write to device") text = shown.text;
    return text;
}

class NotReadSuite : public apptest::SimulatedWindowSuite {
protected:
    static void startWith(std::vector<std::string> extra)
    {
        dumpFolder = std::make_unique<testsupport::TempDir>();
        // Values unlike the model's defaults, so a default written in their place shows.
        std::vector<std::string> args = {"--set",  "TAGNUMBER=4711", "--set", "ALARMHIGH=250000", "--set",
                                         "KEYLOCK=1", "--set", "DISPUPDATE=5", "--dump", dumpFolder->file("dump.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        startSuite(args);
        window->modbus->SetNumberOfTries(1);
        window->modbus->SetResponseTimeout(150);
        // The result stays up until the person closes it.
        window->setProgressTailMs(600000);
    }
    static void TearDownTestSuite()
    {
        SimulatedWindowSuite::TearDownTestSuite();
        dumpFolder.reset();
    }

    // Every parameter's value in the instrument, by name (the dump's "NAME = value"
    // lines without the device's own state).
    static std::map<std::string, std::string> deviceValues()
    {
        std::istringstream dump(sim->dump(dumpFolder->file("dump.txt")));
        std::map<std::string, std::string> values;
        for (std::string line; std::getline(dump, line);) {
            const auto at = line.find(" = ");
            if (at == std::string::npos || line.rfind("device.", 0) == 0) continue;
            values[line.substr(0, at)] = line.substr(at + 3);
        }
        return values;
    }
    static std::set<std::string> notReadNames()
    {
        std::set<std::string> names;
        for (const Parameter* p : window->dataController.NotReadParameters()) names.insert(p->getName());
        return names;
    }
    static std::set<std::string> changedOnDevice(const std::map<std::string, std::string>& before)
    {
        std::set<std::string> names;
        for (const auto& [name, value] : deviceValues())
            if (!before.count(name) || before.at(name) != value) names.insert(name);
        return names;
    }

    // Connect, Yes to reading, and Cancel in the progress window (Yes to its
    // question) once as many menus are read as `menusDone` gives for the
    // number of menus the read goes through.
    static void connectAndCancelAfter(WindowDriver& person, const std::function<int(int)>& menusDone)
    {
        cancelAfter(person, menusDone, window->menuConnectDevice, {MessageAnswer::Yes, MessageAnswer::Yes});
    }
    // Presses `command` with `answers` for its questions and Cancel's, and cancels as above.
    static void cancelAfter(WindowDriver& person, const std::function<int(int)>& menusDone, QAction* command,
                            std::vector<MessageAnswer> answers)
    {
        person.messages.answerWith(std::move(answers));
        bool clicked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TRWProgress* progress = progressWindow(*window);
            if (clicked || progress == nullptr || !progress->isVisible() || progress->ShowsResult() ||
                progress->pbOverall->value() < menusDone(progress->pbOverall->maximum()))
                return;
            clicked = true;
            QTest::mouseClick(progress->btnCancelRW, Qt::LeftButton);
        });
        poll.start(1);
        person.press(command);
        ASSERT_TRUE(clicked) << "the read ended before Cancel was clicked";
    }

    static inline std::unique_ptr<testsupport::TempDir> dumpFolder;
};

class NotReadAfterCancel : public NotReadSuite {
protected:
    static void SetUpTestSuite() { startWith({"--response-delay", "2"}); }
};

class NotReadSilentRegister : public NotReadSuite {
protected:
    static void SetUpTestSuite() { startWith({"--silent-register", "1110"}); }
};

TEST_F(NotReadAfterCancel, AWriteAfterACancelledReadLeavesEveryValueNotReadOnTheDevice)
{
    struct Case {
        const char* when;
        std::function<int(int)> menusDone;
        bool alarmRead;  // the third menu, Flow Rate, holds it
    };
    const Case cases[] = {
        {"after the first menu", [](int) { return 1; }, false},
        {"halfway", [](int count) { return count / 2; }, true},
        {"near the end", [](int count) { return count - 4; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        WindowDriver person(*window);
        const auto before = deviceValues();
        connectAndCancelAfter(person, c.menusDone);
        ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
        EXPECT_EQ(closeResult(*window), kCancelled);
        const std::set<std::string> notRead = notReadNames();
        EXPECT_EQ(notRead.count("TAGNUMBER"), 1u);
        EXPECT_EQ(notRead.count("ALARMHIGH"), c.alarmRead ? 0u : 1u);

        // The identification area shows no tag the device did not give.
        EXPECT_EQ(window->lblTagNo->text(), "-------");
        EXPECT_TRUE(window->lblTagNo->toolTip().contains("not read"));
        // Device Info marks its tag and its node; the first page read has no mark.
        QTreeWidgetItem* deviceInfo = nodeNamed(window->navigationTree, "Device Info");
        ASSERT_NE(deviceInfo, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !deviceInfo->icon(0).isNull(); }, 5000));
        EXPECT_TRUE(deviceInfo->toolTip(0).contains("not read from the device"));
        EXPECT_TRUE(nodeNamed(window->navigationTree, "Runtime")->icon(0).isNull());
        ASSERT_TRUE(person.openPage("Device Info"));
        QWidget* tag = person.control("TAGNUMBER");
        ASSERT_NE(tag, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tag->property(TabView::kNotRead).toBool(); }, 5000));
        EXPECT_TRUE(tag->toolTip().contains("not read"));
        EXPECT_FALSE(person.control("SERIALNO")->property(TabView::kNotRead).toBool())
            << "the serial number shown is the one the device gave";
        if (std::string(c.when) == "halfway") testsupport::saveScreenshot(window.get(), "not-read-marks");

        person.write();
        const std::string question = writeQuestion(person);
        const std::size_t left = window->dataController.CountLeftByWrite({});
        EXPECT_GT(left, 0u);
        EXPECT_NE(question.find("\r\n\r\n" + std::to_string(left) +
                                " parameters were not read from the device and will be left as they are on the device."),
                  std::string::npos)
            << question;
        EXPECT_EQ(closeResult(*window), "All values written correctly.\nYou can close this window.");
        const std::set<std::string> changed = changedOnDevice(before);
        for (const std::string& name : notRead) EXPECT_EQ(changed.count(name), 0u) << name << " was not read";
        EXPECT_EQ(deviceValues().at("TAGNUMBER"), "4711");
        window->btnConnectDeviceClick();
        ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
    }
}

// Loaded after a cancelled read, a file's values are the user's choice and
// go to the device; the values the file itself lists as not read (it was
// saved after a read cancelled halfway) are left to the device.
TEST_F(NotReadAfterCancel, AFileLoadedAfterACancelledReadIsWrittenAndNothingElse)
{
    const std::string file = program->folder.file("halfway.kvc");
    {
        WindowDriver person(*window);
        connectAndCancelAfter(person, [](int count) { return count / 2; });
        EXPECT_EQ(closeResult(*window), kCancelled);
        person.activate();
        ASSERT_TRUE(person.save(file));
        window->btnConnectDeviceClick();
        ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
    }
    // The file edited by hand: a new alarm limit.
    std::string text = simtest::readFile(file);
    const auto at = text.find("ALARMHIGH           = 250000");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::string("ALARMHIGH           = 250000").size(), "ALARMHIGH           = 300000");
    const auto notReadSection = text.find("[NOT READ FROM DEVICE]\r\n");
    ASSERT_NE(notReadSection, std::string::npos) << text;
    ASSERT_NE(text.find("\r\nTAGNUMBER ", notReadSection), std::string::npos) << text;
    program->folder.write("halfway.kvc", text);

    WindowDriver person(*window);
    const auto before = deviceValues();
    connectAndCancelAfter(person, [](int) { return 1; });
    EXPECT_EQ(closeResult(*window), kCancelled);
    person.load(file);
    const std::set<std::string> notRead = notReadNames();
    EXPECT_EQ(notRead.count("ALARMHIGH"), 0u);
    EXPECT_EQ(notRead.count("TAGNUMBER"), 1u) << "the file lists it as not read";
    EXPECT_EQ(notRead.count("KEYLOCK"), 1u);
    EXPECT_EQ(window->lblTagNo->text(), "-------");

    person.write();
    EXPECT_NE(writeQuestion(person).find(" parameters were not read from the device"), std::string::npos);
    closeResult(*window);
    EXPECT_EQ(changedOnDevice(before), std::set<std::string>{"ALARMHIGH"});
    const auto after = deviceValues();
    EXPECT_EQ(after.at("ALARMHIGH"), "300000");
    EXPECT_EQ(after.at("TAGNUMBER"), "4711");
    EXPECT_EQ(after.at("KEYLOCK"), "1");
    EXPECT_EQ(after.at("DISPUPDATE"), "5");
}

// A read that replaces the configuration leaves nothing of what was loaded
// before it in the menus it did not reach: those values are not read, and a
// write leaves them to the device.
TEST_F(NotReadAfterCancel, AReadCancelledAfterALoadLeavesTheFilesValuesUnsent)
{
    const std::string file = program->folder.file("plant.kvc");
    {
        WindowDriver person(*window);
        person.messages.answerWith({MessageAnswer::Yes});
        person.press(window->menuConnectDevice);
        ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
        closeResult(*window);
        person.activate();
        ASSERT_TRUE(person.save(file));
    }
    std::string text = simtest::readFile(file);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"TAGNUMBER           = 4711", "TAGNUMBER           = 777"},
                                   {"COMDELAY            = 0", "COMDELAY            = 5"}}) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << "\n" << text;
        text.replace(at, from.size(), to);
    }
    program->folder.write("plant.kvc", text);

    WindowDriver person(*window);
    const auto before = deviceValues();
    person.load(file);
    ASSERT_EQ(window->lblTagNo->text(), "0000777");
    const std::size_t asked = person.messages.shown().size();
    // Yes to losing the configuration, then Yes to Cancel's question once the first menu is read.
    cancelAfter(person, [](int) { return 1; }, window->menuReadFromDevice, {MessageAnswer::Ok, MessageAnswer::Yes});
    ASSERT_GT(person.messages.shown().size(), asked);
    EXPECT_EQ(person.messages.shown()[asked].title, "Read from device");
    EXPECT_EQ(closeResult(*window), kCancelled);
    person.activate();

    const std::set<std::string> notRead = notReadNames();
    EXPECT_EQ(notRead.count("TAGNUMBER"), 1u);
    EXPECT_EQ(notRead.count("COMDELAY"), 1u);
    EXPECT_EQ(window->lblTagNo->text(), "-------") << "the file's tag is not the device's";
    EXPECT_FALSE(window->session().configChanged);
    ASSERT_TRUE(person.openPageOf("COMDELAY"));
    QWidget* delay = person.control("COMDELAY");
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delay->property(TabView::kNotRead).toBool(); }, 5000));
    EXPECT_NE(person.shows(delay), "5") << "the file's value is not shown as the device's";
    testsupport::saveScreenshot(window.get(), "not-read-after-load-and-cancel");

    person.write();
    const std::size_t left = window->dataController.CountLeftByWrite({});
    EXPECT_GT(left, 0u);
    EXPECT_NE(writeQuestion(person).find(" parameters were not read from the device and will be left as they are"),
              std::string::npos)
        << writeQuestion(person);
    closeResult(*window);
    const auto after = deviceValues();
    EXPECT_EQ(after.at("TAGNUMBER"), "4711");
    EXPECT_EQ(after.at("COMDELAY"), before.at("COMDELAY"));
    for (const std::string& name : changedOnDevice(before)) EXPECT_EQ(notRead.count(name), 0u) << name;
}

TEST_F(NotReadSilentRegister, AValueWhoseReadFailedIsMarkedAndLeftUntilTyped)
{
    WindowDriver person(*window);
    person.messages.answerWith({MessageAnswer::Yes});
    person.press(window->menuConnectDevice);
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    EXPECT_TRUE(closeResult(*window).startsWith("There were read errors.\nPlease check the error log: "));
    EXPECT_EQ(notReadNames(), std::set<std::string>{"ALARMHIGH"});
    EXPECT_EQ(window->lblTagNo->text(), "0004711");

    ASSERT_TRUE(person.openPageOf("ALARMHIGH"));
    auto* alarm = qobject_cast<QLineEdit*>(person.control("ALARMHIGH"));
    ASSERT_NE(alarm, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarm->property(TabView::kNotRead).toBool(); }, 5000));
    EXPECT_TRUE(alarm->toolTip().contains("not read"));
    QTreeWidgetItem* node = nodeNamed(window->navigationTree, "Flow Rate");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->toolTip(0), "1 value not read from the device");

    const auto before = deviceValues();
    person.write();
    EXPECT_NE(writeQuestion(person).find(
                  "\r\n\r\n1 parameter was not read from the device and will be left as it is on the device."),
              std::string::npos)
        << writeQuestion(person);
    EXPECT_EQ(closeResult(*window), "All values written correctly.\nYou can close this window.")
        << "the register that never answers was not asked";
    EXPECT_EQ(deviceValues().at("ALARMHIGH"), "250000");
    EXPECT_EQ(changedOnDevice(before).count("ALARMHIGH"), 0u);

    // Typed, the value is the user's: no mark, and the next write would send it.
    ASSERT_TRUE(person.openPageOf("ALARMHIGH"));
    alarm = qobject_cast<QLineEdit*>(person.control("ALARMHIGH"));
    // The progress window had the activation until it was closed.
    person.activate();
    person.click(alarm);
    person.retype("300000");
    person.tab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alarm->property(TabView::kNotRead).toBool(); }, 5000));
    EXPECT_FALSE(alarm->toolTip().contains("not read")) << "the tooltip still says what the control takes";
    ASSERT_TRUE(QTest::qWaitFor([&] { return node->icon(0).isNull(); }, 5000));
    person.messages.answerWith({MessageAnswer::Cancel});
    person.press(window->menuWriteToDevice);
    EXPECT_EQ(writeQuestion(person), "This will change the configuration in the device. Do you want to continue?\r\n");
    EXPECT_EQ(deviceValues().at("ALARMHIGH"), "250000") << "the write was cancelled";
    window->session().configChanged = false;
}

}  // namespace
