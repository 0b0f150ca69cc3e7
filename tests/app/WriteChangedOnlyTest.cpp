// "Only the N changed values" in Write's question: typed values go to the
// simulated instrument and nothing else does, the choice is remembered, a value
// changed on the device since it was read is named and asked about, and the
// change log gives what the device held just before.
#include "app/Configform.h"
#include "app/MessageBoxHandler.h"
#include "app/WriteChangedOnly.h"
#include "app/WriteReadBack.h"
#include "controller/ChangeLog.h"
#include "controller/ChangedValues.h"
#include "platform/WritableDirectory.h"
#include "support/Screenshot.h"
#include "support/WindowDriver.h"
#include "DeviceSessionFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using apptest::DeviceSession;
using platform::MessageAnswer;

namespace {

// Types each value into its control, leaving each by Tab but the last, and
// presses Write with the focus still there; `ticks` are the question's boxes
// (read back, only the changed values), `answers` the answers to the boxes shown.
std::vector<platform::Message> typeAndWrite(testsupport::WindowDriver& driver,
                                            const std::vector<std::pair<std::string, QString>>& typed,
                                            std::vector<bool> ticks, std::vector<MessageAnswer> answers)
{
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (!driver.openPageOf(typed[i].first)) ADD_FAILURE() << "no page shows " << typed[i].first;
        driver.click(driver.control(typed[i].first));
        driver.retype(typed[i].second);
        if (i + 1 < typed.size()) driver.tab();
    }
    driver.messages.tickBoxes(std::move(ticks));
    driver.messages.answerWith(std::move(answers));
    driver.press(driver.window().menuWriteToDevice);
    return driver.messages.shown();
}

std::vector<std::vector<std::string>> logRowsAfter(const std::string& path, std::size_t earlier)
{
    std::vector<std::vector<std::string>> rows = changelog::rowsOf(simtest::readFile(path));
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), std::max<std::size_t>(earlier, 1))));
    return rows;
}

}  // namespace

TEST(WriteChangedOnly, OnlyTheTypedValuesGoToTheDeviceAndTheChoiceIsKept)
{
    DeviceSession session;
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    ASSERT_TRUE(session.connectAndRead());
    TEConfigForm& window = *session.window;
    const std::string path = platform::writablePath("changes/S482-P-0012345.csv");
    const std::size_t earlier = changelog::rowsOf(simtest::readFile(path)).size();
    testsupport::WindowDriver driver(window);
    const std::vector<platform::Message> shown =
        typeAndWrite(driver, {{"PULSEAMOUNT", "5"}, {"PULSEWIDTH", "20"}}, {false, true}, {MessageAnswer::Ok});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].checkBoxText, "Read back after writing");
    EXPECT_EQ(shown[0].secondCheckBoxText, "Only the 2 changed values");
    EXPECT_EQ(session.deviceValue("PULSEWIDTH"), "20");
    EXPECT_EQ(session.deviceValue("PULSEAMOUNT"), "5");
    EXPECT_TRUE(app::onlyChangedValues(window.settingsFileName));
    EXPECT_FALSE(window.session().configChanged);

    // Only the two went out, each with the value the device held before.
    const auto rows = logRowsAfter(path, earlier);
    ASSERT_EQ(rows.size(), 2u);
    std::map<std::string, std::vector<std::string>> byName;
    for (const auto& row : rows) byName[row[4]] = row;
    EXPECT_EQ(byName["PULSEWIDTH"][6], "15");
    EXPECT_EQ(byName["PULSEWIDTH"][7], "20");
    EXPECT_EQ(byName["PULSEAMOUNT"][6], "1 l / pulse");
    EXPECT_EQ(byName["PULSEAMOUNT"][8], "written");

    // Remembered, and read back when that is ticked too.
    testsupport::ScriptedMessages again;
    again.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
    again.tickBoxes({true});
    driver.activate();
    ASSERT_TRUE(driver.openPageOf("PULSEWIDTH"));
    driver.click(driver.control("PULSEWIDTH"));
    driver.retype("25");
    driver.press(window.menuWriteToDevice);
    const auto second = again.shown();
    ASSERT_EQ(second.size(), 2u);
    // The marks stay after a write until the device is read again: the value written before counts too.
    EXPECT_EQ(second[0].secondCheckBoxText, "Only the 2 changed values");
    EXPECT_EQ(second[1].text, "The device holds every value written.");
    EXPECT_EQ(session.deviceValue("PULSEWIDTH"), "25");
    EXPECT_EQ(logRowsAfter(path, earlier).size(), 3u);
}

// Changed on the device since the read: named with what the device holds, and written over only on Yes.
TEST(WriteChangedOnly, AValueChangedOnTheDeviceIsNamedAndAskedAbout)
{
    struct Case {
        MessageAnswer answer;
        std::string widthAfter;
        std::string amountAfter;
    };
    for (const Case& c : {Case{MessageAnswer::Yes, "20", "5"}, Case{MessageAnswer::No, "30", "5"},
                          Case{MessageAnswer::Cancel, "30", "1"}}) {
        SCOPED_TRACE(c.widthAfter + " " + c.amountAfter);
        DeviceSession session;
        ASSERT_TRUE(session.ready()) << session.sim->errors();
        ASSERT_TRUE(session.connectAndRead());
        TEConfigForm& window = *session.window;
        // The keypad sets 30 after the read.
        Parameter keypad = *window.dataController.FindParameter("PULSEWIDTH");
        keypad.setValue(30);
        ASSERT_EQ(window.dataController.WriteParameterNow(keypad), 0);
        ASSERT_EQ(session.deviceValue("PULSEWIDTH"), "30");

        testsupport::WindowDriver driver(window);
        const std::vector<platform::Message> shown = typeAndWrite(
            driver, {{"PULSEAMOUNT", "5"}, {"PULSEWIDTH", "20"}}, {false, true}, {MessageAnswer::Ok, c.answer});
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].buttons, platform::MessageButtons::YesNoCancel);
        EXPECT_NE(shown[1].text.find("Pulse width (PULSEWIDTH): the device holds 30, not 15; to be written 20"),
                  std::string::npos)
            << shown[1].text;
        EXPECT_EQ(shown[1].text.find("PULSEAMOUNT"), std::string::npos) << shown[1].text;
        EXPECT_EQ(session.deviceValue("PULSEWIDTH"), c.widthAfter);
        EXPECT_EQ(session.deviceValue("PULSEAMOUNT"), c.amountAfter);
        // What the device kept is still the user's edit, marked and to be written.
        if (c.answer != MessageAnswer::Yes) {
            EXPECT_TRUE(window.session().configChanged);
            EXPECT_TRUE(changes::isChanged(*window.dataController.FindParameter("PULSEWIDTH")));
        }
    }
}

// The logger's clock runs on the device: the first write after connecting sets it to the computer's time the
// page put in, as a full write does, without asking about it as a value changed on the device.
TEST(WriteChangedOnly, TheLoggersRunningClockIsSetWithoutAQuestion)
{
    DeviceSession session({"--options", "ZL"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    ASSERT_TRUE(session.connectAndRead());
    TEConfigForm& window = *session.window;
    // No time of day: the computer's clock cannot show it.
    Parameter ranOn = *window.dataController.FindParameter("LOGTIME");
    ranOn.setValue(246060);
    ASSERT_EQ(window.dataController.WriteParameterNow(ranOn), 0);

    testsupport::WindowDriver driver(window);
    const std::vector<platform::Message> shown =
        typeAndWrite(driver, {{"PULSEWIDTH", "20"}}, {false, true}, {MessageAnswer::Ok});
    ASSERT_EQ(shown.size(), 1u) << shown.back().text;
    EXPECT_EQ(session.deviceValue("PULSEWIDTH"), "20");
    EXPECT_NE(session.deviceValue("LOGTIME"), "246060");
    EXPECT_FALSE(window.session().configChanged);
}

// The real box: both check boxes show as the caller ticked them, and the user's clicks come back.
TEST(WriteChangedOnly, TheQuestionsSecondCheckBoxComesBackAsTheUserLeftIt)
{
    app::MessageBoxHandler handler;
    platform::MessageHandler* previous = platform::installMessageHandler(&handler);
    bool readBack = false;
    bool onlyChanged = true;
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || clicked) return;
        clicked = true;
        auto* second = box->findChild<QCheckBox*>("messageSecondCheckBox");
        if (second == nullptr || !second->isVisible()) {
            ADD_FAILURE() << "no second check box shown";
            box->reject();
            return;
        }
        EXPECT_EQ(second->text(), "Only the 3 changed values");
        EXPECT_TRUE(second->isChecked());
        // Under the first, above the buttons.
        EXPECT_GT(second->y(), box->checkBox()->y());
        EXPECT_LT(second->y(), box->button(QMessageBox::Ok)->mapTo(box, QPoint(0, 0)).y());
        testsupport::saveScreenshot(box, "write-question-only-changed");
        QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(8, second->height() / 2));
        QTest::mouseClick(box->checkBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, box->checkBox()->height() / 2));
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start(10);
    platform::Message question{"Write to device", "This will change the configuration in the device.\r\n",
                               platform::MessageIcon::Question, platform::MessageButtons::OkCancel,
                               app::kReadBackChoice, &readBack};
    question.secondCheckBoxText = app::onlyChangedChoice(3);
    question.secondChecked = &onlyChanged;
    EXPECT_EQ(platform::showMessage(question), MessageAnswer::Ok);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(readBack);
    EXPECT_FALSE(onlyChanged);
    platform::installMessageHandler(previous);
}
