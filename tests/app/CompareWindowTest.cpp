// Compare with a file or with the device, read back after writing, and the
// change log, as the main window offers them.
#include "app/CompareCommands.h"
#include "app/Configform.h"
#include "app/MessageBoxHandler.h"
#include "app/WriteReadBack.h"
#include "controller/ChangeLog.h"
#include "controller/ChangedValues.h"
#include "dialogs/WindowPlace.h"
#include "dialogs/ChangeLogDialog.h"
#include "dialogs/CompareDialog.h"
#include "dialogs/Rwprogressform.h"
#include "pages/Tabviewclass.h"
#include "platform/WritableDirectory.h"
#include "support/Screenshot.h"
#include "support/WindowDriver.h"
#include "portsetup/Modbus.h"
#include "ContextMenus.h"
#include "DeviceSessionFixture.h"
#include "OfflineSession.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using apptest::DeviceSession;
using platform::MessageAnswer;

// A row as the compare dialog shows it: parameter, this value, the other value.
using Row = std::array<std::string, 3>;

// Reads the top-level rows in the tree's order; columns 2 to 4 hold the parameter, this value and
// the other value.
std::vector<Row> rowsOf(const dialogs::CompareDialog& dialog)
{
    std::vector<Row> rows;
    const QTreeWidget* table = dialog.table();
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = table->topLevelItem(i);
        rows.push_back({row->text(2).toStdString(), row->text(3).toStdString(), row->text(4).toStdString()});
    }
    return rows;
}

// Looks a row up by exact parameter name in column 2 and returns the first match, or null so
// callers can assert on presence.
QTreeWidgetItem* tableRow(const dialogs::CompareDialog& dialog, const std::string& name)
{
    const auto found = dialog.table()->findItems(QString::fromStdString(name), Qt::MatchExactly, 2);
    return found.isEmpty() ? nullptr : found.front();
}

// The window's offline configuration of `model` saved as a file, with `values` set first.
std::string offlineFile(TEConfigForm& window, const std::string& path, const std::string& model,
                        const std::string& version, const std::vector<std::pair<std::string, std::int64_t>>& values = {})
{
    // Opens an offline configuration of the model and version, overrides the named values and
    // saves. It then leaves the offline session, so the next call and the first test start with no
    // configuration loaded.
    EXPECT_TRUE(apptest::openOffline(window, model, version));
    for (const auto& [name, value] : values) window.dataController.FindParameter(name)->setValue(value);
    EXPECT_TRUE(window.dataController.saveConfiguration(path, '='));
    apptest::leaveOffline(window);
    return path;
}

class CompareWindow : public ::testing::Test {
protected:
    // Runs once for the suite: one simulated device and one window are shared by every test, and
    // TearDown returns them to no session between tests.
    static void SetUpTestSuite()
    {
        // The simulator starts with TOTALUNIT, KFACTTOTAL and PULSEWIDTH set. The "changed" file
        // gets the same three values, so comparing plain with changed and comparing the model's
        // values with the device both list the same three rows.
        session = std::make_unique<DeviceSession>(
            std::vector<std::string>{"--firmware", "030700", "--set", "TOTALUNIT=3", "--set", "KFACTTOTAL=2500",
                                     "--set", "PULSEWIDTH=20"});
        ASSERT_TRUE(session->ready()) << session->sim->errors();
        TEConfigForm& window = *session->window;
        const auto file = [](const char* name) { return session->program.folder.file(name); };
        // The two R145-B files differ only in firmware; older against newer gives the single
        // BATCHRECORDS row the tests expect.
        plain = offlineFile(window, file("plain.kvc"), "S482-P", "030700");
        changed = offlineFile(window, file("changed.kvc"), "S482-P", "030700",
                              {{"TOTALUNIT", 3}, {"KFACTTOTAL", 2500}, {"PULSEWIDTH", 20}});
        older = offlineFile(window, file("older.kvc"), "R145-B", "030500");
        newer = offlineFile(window, file("newer.kvc"), "R145-B", "030702");
    }
    static void TearDownTestSuite() { session.reset(); }

    // Closes any compare list and leaves an offline session. If a device session is still open, it
    // clicks the connect button again to release the device, answering Ok to whatever is asked.
    // Every test then starts in smNone, which TheCommandsFollowTheSession asserts.
    void TearDown() override
    {
        if (auto* dialog = commands().shownCompareDialog()) dialog->close();
        apptest::leaveOffline(window());
        if (window().session().sessionMode != SessionMode::smDevice) return;
        testsupport::ScriptedMessages quiet;
        quiet.answerWith({MessageAnswer::Ok});
        window().btnConnectDeviceClick();
    }

    static TEConfigForm& window() { return *session->window; }
    static app::CompareCommands& commands() { return *window().compareCommands(); }

    // The window loads `mine` and compares it with `other`, choosing it in the file dialog.
    static dialogs::CompareDialog* compareFiles(const std::string& mine, const std::string& other)
    {
        {
            // The inner scope ends the loading script before the compare script starts, so each
            // file request is answered by its own script and the compare's request count is
            // exactly 1.
            testsupport::ScriptedMessages loading;
            loading.chooseFiles({mine});
            window().btnLoadConfigurationClick();
            EXPECT_EQ(window().session().sessionMode, SessionMode::smOffline);
        }
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({other});
        commands().compareFileAction()->trigger();
        EXPECT_EQ(messages.fileRequests().size(), 1u);
        // Any message box during the compare fails the test: files of the same model are compared
        // without a question.
        for (const auto& shown : messages.shown()) ADD_FAILURE() << shown.title << ": " << shown.text;
        dialogs::CompareDialog* dialog = commands().shownCompareDialog();
        if (dialog != nullptr) {
            // Waits until the list is on screen, so the geometry and clicks in the callers work on
            // a shown window.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }

    // Inline static members need no definition outside the class.
    static inline std::unique_ptr<DeviceSession> session;
    static inline std::string plain, changed, older, newer;
};

TEST_F(CompareWindow, TwoFilesOfTheSameAndOfAnotherFirmware)
{
    struct Case {
        const char* what;
        std::string* mine;
        std::string* other;
        std::vector<Row> rows;
        const char* count;
    };
    // The expected rows are given unsorted; both sides are sorted before comparing, so the order
    // the dialog lists rows in is not tested.
    const std::vector<Case> cases = {
        {"the same file", &plain, &plain, {}, "The configurations are equal."},
        {"three values changed",
         &plain,
         &changed,
         {{"TOTALUNIT", "l", "USgal"},
          {"KFACTTOTAL", "1000 (1.000) pulses per l", "2500 (2.500) pulses per l"},
          {"PULSEWIDTH", "15", "20"}},
         "3 parameters differ."},
        {"an older firmware against a newer one",
         &older,
         &newer,
         {{"BATCHRECORDS", "(no such parameter)", "Yes"}},
         "1 parameter differs."},
        {"a newer firmware against an older one",
         &newer,
         &older,
         {{"BATCHRECORDS", "Yes", "(no such parameter)"}},
         "1 parameter differs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs::CompareDialog* dialog = compareFiles(*c.mine, *c.other);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        std::vector<Row> rows = rowsOf(*dialog);
        std::sort(rows.begin(), rows.end());
        std::vector<Row> expected = c.rows;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(dialog->countLabel()->text().toStdString(), c.count);
        if (c.rows.size() == 3) testsupport::saveScreenshot(dialog, "compare-with-file");
        // compareFiles loaded `mine` as an offline configuration; leaving it lets the next case
        // load again from no session.
        apptest::leaveOffline(window());
    }
}

// A row chosen by a double-click or by Enter shows its page with the focus in its control.
TEST_F(CompareWindow, AChosenRowGoesToItsControl)
{
    dialogs::CompareDialog* dialog = compareFiles(plain, changed);
    ASSERT_NE(dialog, nullptr);
    // The list opens beside the window, on its screen: the controls it leads to are not under it.
    const QRect area = window().screen()->availableGeometry();
    const QRect list = dialog->frameGeometry();
    const QRect main = window().frameGeometry();
    EXPECT_TRUE(area.contains(list)) << "the list is off the screen";
    // The whole rectangle must equal besideRect's choice, not just some position off the window.
    EXPECT_EQ(list, dialogs::besideRect(main, list.size(), area));
    // Takes the larger gap on either side of the window. Example: a screen 0 to 1919 wide and a
    // window from 300 to 1200 give a right gap of 719 and a left gap of 300. A list up to 719 wide
    // must then not overlap the window; a wider one may.
    const int roomBeside = std::max(area.right() - main.right(), main.left() - area.left());
    if (roomBeside >= list.width()) {
        EXPECT_FALSE(list.intersects(main)) << "the list covers the window";
    }
    testsupport::saveScreenshot(dialog, "compare-beside");
    testsupport::WindowDriver driver(window());

    QTreeWidgetItem* width = tableRow(*dialog, "PULSEWIDTH");
    ASSERT_NE(width, nullptr);
    QTreeWidget* table = dialog->table();
    // Scrolls first, so the row's rectangle is inside the viewport and the clicks land on it.
    table->scrollToItem(width);
    const QPoint at = table->visualItemRect(width).center();
    // A double-click is the second click of two.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    driver.settle();
    ASSERT_NE(driver.shownPage(), nullptr);
    // The page shown must be the menu the parameter belongs to.
    EXPECT_EQ(driver.shownPage()->menuNumber(), window().dataController.FindParameter("PULSEWIDTH")->getMenu());
    ASSERT_NE(driver.control("PULSEWIDTH"), nullptr);
    // The focus may move only after the event loop runs, so this polls for up to two seconds; on
    // failure the message names the widget that has the focus instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == driver.control("PULSEWIDTH"); }, 2000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    EXPECT_EQ(QApplication::activeWindow(), &window()) << "the control's window comes to the front";

    // Back in the list, Up to the unit and Enter: its checked choice gets the focus.
    dialog->activateWindow();
    // The list must be the active window before keys are sent, or they would go to the main window
    // that had the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 2000));
    table->setFocus();
    table->setCurrentItem(width);
    // Walks up row by row to TOTALUNIT. If Up no longer moves the current row, the top has been
    // reached and the loop stops instead of spinning.
    while (table->currentItem() != nullptr && table->currentItem()->text(2) != "TOTALUNIT") {
        const QTreeWidgetItem* before = table->currentItem();
        QTest::keyClick(table, Qt::Key_Up);
        if (table->currentItem() == before) break;
    }
    ASSERT_EQ(table->currentItem()->text(2), "TOTALUNIT");
    QTest::keyClick(table, Qt::Key_Return);
    driver.settle();
    EXPECT_TRUE(dialog->isVisible()) << "Enter chose the row; it did not close the list";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget* focused = QApplication::focusWidget();
            return focused != nullptr && TabView::hintOf(focused) == "TOTALUNIT";
        },
        2000));
    // TOTALUNIT's control is a set of choices; the focus must go to the checked one, compared by
    // tag.
    EXPECT_EQ(TabView::tagOf(QApplication::focusWidget()), driver.checkedChoice("TOTALUNIT"));
}

// A parameter only the other side has is listed, but there is no control to go to.
TEST_F(CompareWindow, AParameterOnlyTheOtherFirmwareHasHasNoControlToGoTo)
{
    // older has no BATCHRECORDS and newer has it, so that row has no control in the loaded
    // configuration.
    dialogs::CompareDialog* dialog = compareFiles(older, newer);
    ASSERT_NE(dialog, nullptr);
    QTreeWidgetItem* records = tableRow(*dialog, "BATCHRECORDS");
    ASSERT_NE(records, nullptr);
    dialog->table()->setCurrentItem(records);
    QTest::keyClick(dialog->table(), Qt::Key_Return);
    const auto* note = dialog->findChild<QLabel*>("compareNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(dialog));
    EXPECT_EQ(note->text(), "BATCHRECORDS has no control in this configuration.");
}

// The simulator started with three values of its own: the device is read into a
// configuration of its own, nothing is written, and the window's values stay.
TEST_F(CompareWindow, TheDeviceAfterItChangedThreeValues)
{
    // A device session with the model's values, not the device's.
    {
        // No to the question keeps the model's values in the window, so they differ from the three
        // values the simulator was started with.
        testsupport::ScriptedMessages connecting;
        connecting.answerWith({MessageAnswer::No});
        window().btnConnectDeviceClick();
    }
    ASSERT_EQ(window().session().sessionMode, SessionMode::smDevice);
    // Kept so the test can show the comparison neither marks the configuration changed nor clears
    // it.
    const bool changedBefore = window().session().configChanged;
    const std::int64_t unitBefore = window().dataController.FindParameter("TOTALUNIT")->getValue();
    testsupport::ScriptedMessages messages;
    // The script has no answers, so any message the compare shows is reported as a failure below.
    commands().compareDeviceAction()->trigger();
    for (const auto& shown : messages.shown()) ADD_FAILURE() << shown.title << ": " << shown.text;
    dialogs::CompareDialog* dialog = commands().shownCompareDialog();
    ASSERT_NE(dialog, nullptr);
    std::vector<Row> rows = rowsOf(*dialog);
    std::sort(rows.begin(), rows.end());
    const std::vector<Row> expected = {{"KFACTTOTAL", "1000 (1.000) pulses per l", "2500 (2.500) pulses per l"},
                                       {"PULSEWIDTH", "15", "20"},
                                       {"TOTALUNIT", "l", "USgal"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(dialog->countLabel()->text(), "3 parameters differ.");
    // Column 4's header names the other side; for a device it reads "Device".
    EXPECT_EQ(dialog->table()->headerItem()->text(4), "Device");
    testsupport::saveScreenshot(dialog, "compare-with-device");

    EXPECT_EQ(window().session().sessionMode, SessionMode::smDevice);
    EXPECT_EQ(window().session().configChanged, changedBefore);
    // 15 is this side's PULSEWIDTH in the rows above: the window keeps it while the device still
    // holds 20.
    EXPECT_EQ(window().dataController.FindParameter("PULSEWIDTH")->getValue(), 15);
    EXPECT_EQ(window().dataController.FindParameter("TOTALUNIT")->getValue(), unitBefore);
    EXPECT_EQ(session->deviceValue("PULSEWIDTH"), "20");
    EXPECT_EQ(session->deviceValue("TOTALUNIT"), "3");
}

// A device of another model than the configuration shares few of its parameters:
// the user is asked first, and No reads nothing and lists nothing.
TEST_F(CompareWindow, ADeviceOfAnotherModelIsNamedBeforeItIsCompared)
{
    {
        // Loads an R145-B file while the simulated device is an S482-P, as the expected question
        // text shows.
        testsupport::ScriptedMessages loading;
        loading.chooseFiles({older});
        window().btnLoadConfigurationClick();
        ASSERT_EQ(window().session().sessionMode, SessionMode::smOffline);
        ASSERT_EQ(window().dataController.device.model, "R145-B");
    }
    struct Case {
        MessageAnswer answer;
        bool listed;
    };
    // No runs first and Yes second: the No case must leave no list, and the Yes case must then
    // show one.
    for (const Case c : {Case{MessageAnswer::No, false}, Case{MessageAnswer::Yes, true}}) {
        SCOPED_TRACE(c.listed ? "compared anyway" : "not compared");
        // Closing any list left over makes the visibility check reflect this case alone.
        if (auto* dialog = commands().shownCompareDialog()) dialog->close();
        testsupport::WindowDriver driver(window());
        driver.messages.answerWith({c.answer});
        // Ctrl+Shift+D starts the compare with the device, which must ask exactly once, with Yes
        // and No buttons.
        driver.key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        const std::vector<platform::Message> shown = driver.messages.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "Compare with device");
        EXPECT_EQ(shown[0].buttons, platform::MessageButtons::YesNo);
        EXPECT_NE(shown[0].text.find("The device is model S482-P, but this configuration is for model R145-B."),
                  std::string::npos)
            << shown[0].text;
        dialogs::CompareDialog* dialog = commands().shownCompareDialog();
        EXPECT_EQ(dialog != nullptr && dialog->isVisible(), c.listed);
        if (c.listed && dialog != nullptr) {
            EXPECT_GT(dialog->table()->topLevelItemCount(), 0);
        }
        // Either answer keeps the offline session and the loaded R145-B configuration.
        EXPECT_EQ(window().session().sessionMode, SessionMode::smOffline);
        EXPECT_EQ(window().dataController.device.model, "R145-B") << "the configuration stays as it was";
    }
}

// Without a configuration there is nothing to compare; the change log needs a device.
TEST_F(CompareWindow, TheCommandsFollowTheSession)
{
    // TearDown of the previous test leaves no session, so all three commands must be disabled.
    ASSERT_EQ(window().session().sessionMode, SessionMode::smNone);
    EXPECT_FALSE(commands().compareFileAction()->isEnabled());
    EXPECT_FALSE(commands().compareDeviceAction()->isEnabled());
    EXPECT_FALSE(commands().changeLogAction()->isEnabled());
    // An offline configuration enables both compares; the change log stays disabled without a
    // device.
    ASSERT_TRUE(apptest::openOffline(window(), "S482-P", "030700"));
    EXPECT_TRUE(commands().compareFileAction()->isEnabled());
    EXPECT_TRUE(commands().compareDeviceAction()->isEnabled());
    EXPECT_FALSE(commands().changeLogAction()->isEnabled());
    // Each in the window's command menu with its shortcut, and in the status strip's menu.
    for (QAction* action : {commands().compareFileAction(), commands().compareDeviceAction(),
                            commands().changeLogAction()}) {
        // Each action must be in the menu bar and in the status strip's context menu, and must
        // have a shortcut.
        EXPECT_TRUE(window().mainMenuBar->actions().contains(action)) << action->text().toStdString();
        EXPECT_TRUE(window().modbus->ContextMenu()->actions().contains(action)) << action->text().toStdString();
        EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
    // The keys open the file choice; cancelled, nothing more happens.
    testsupport::WindowDriver driver(window());
    // The shortcut on the shown window reaches the action: exactly one file request, with that
    // title.
    driver.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(driver.messages.fileRequests().size(), 1u);
    EXPECT_EQ(driver.messages.fileRequests()[0].title, "Compare with file...");
    EXPECT_TRUE(driver.messages.shown().empty());
}

// Types each value into its control, leaving each by Tab but the last, and
// presses Write with the focus still there, ticking "Read back after writing";
// the messages shown (the question, the result).
std::vector<platform::Message> typeAndWriteReadingBack(testsupport::WindowDriver& driver,
                                                       const std::vector<std::pair<std::string, QString>>& typed)
{
    // Opens each value's page, clicks into its control and retypes. Tab leaves every control but
    // the last, so the write must also pick up the value still being edited.
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (!driver.openPageOf(typed[i].first)) ADD_FAILURE() << "no page shows " << typed[i].first;
        driver.click(driver.control(typed[i].first));
        driver.retype(typed[i].second);
        if (i + 1 < typed.size()) driver.tab();
    }
    // The ticked box is the write question's "Read back after writing"; the two Oks answer the
    // question and the result.
    driver.messages.tickBoxes({true});
    driver.messages.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
    driver.press(driver.window().menuWriteToDevice);
    return driver.messages.shown();
}

// The device acknowledges the pulse width but keeps its own: the read-back names it.
TEST(WriteReadBack, ADeviceThatDidNotKeepAValueIsNamedInTheResult)
{
    DeviceSession session({"--ignore-write", "1204"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    ASSERT_TRUE(session.connectAndRead());
    TEConfigForm& window = *session.window;
    testsupport::WindowDriver driver(window);
    std::vector<platform::Message> shown = typeAndWriteReadingBack(driver, {{"PULSEWIDTH", "20"}});
    // Two messages, the question then the result; the result is a warning naming the one value not
    // kept, with its written and read-back values.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].checkBoxText, "Read back after writing");
    EXPECT_EQ(shown[1].title, "Write Device");
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(shown[1].text, "The device does not hold every value written:\r\n"
                             "Pulse width (PULSEWIDTH): written 20, read back 15\r\n\r\n"
                             "Wrote 82 values; 1 read back otherwise.");
    // The window shows what the device holds.
    driver.settle();
    ASSERT_TRUE(driver.openPageOf("PULSEWIDTH"));
    // After the read-back the window holds the device's 15, and the configuration counts as
    // unchanged.
    EXPECT_EQ(driver.shows("PULSEWIDTH"), "15");
    EXPECT_FALSE(window.session().configChanged);
    // The ticked box is stored in the settings file and read from there by readBackAfterWriting.
    EXPECT_TRUE(app::readBackAfterWriting(window.settingsFileName));

    // Remembered: the next write reads back without being asked to, and the device holds what was sent.
    testsupport::ScriptedMessages again;
    // No tickBoxes call, so the box keeps the stored setting. The window now holds 15, the
    // device's own value, so this write reads back equal.
    again.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
    driver.press(window.menuWriteToDevice);
    shown = again.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "The device holds every value written.");
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Information);

    // Unticked, a write is a plain write again.
    testsupport::ScriptedMessages plainWrite;
    // Unticking stores false; a plain write that succeeds shows only the question here.
    plainWrite.tickBoxes({false});
    plainWrite.answerWith({MessageAnswer::Ok});
    driver.press(window.menuWriteToDevice);
    EXPECT_EQ(plainWrite.shown().size(), 1u);
    EXPECT_FALSE(app::readBackAfterWriting(window.settingsFileName));
}

// The change log of a write read back: the line of the value the device did
// not keep says so, and each value shown carries the note of its own value.
TEST(WriteReadBack, TheChangeLogSaysWhichValueTheDeviceDidNotKeep)
{
    DeviceSession session({"--ignore-write", "1204"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    ASSERT_TRUE(session.connectAndRead());
    const std::string path = platform::writablePath("changes/S482-P-0012345.csv");
    // Counts the rows the log had before this test, so only the write's own rows are examined.
    const std::size_t earlier = changelog::rowsOf(simtest::readFile(path)).size();
    testsupport::WindowDriver driver(*session.window);
    typeAndWriteReadingBack(driver, {{"PULSEAMOUNT", "5"}, {"PULSEWIDTH", "20"}});

    std::vector<std::vector<std::string>> rows = changelog::rowsOf(simtest::readFile(path));
    ASSERT_GT(rows.size(), earlier);
    // Drops the older rows, and at least one. A log that did not exist before gives earlier 0, and
    // its first row, the header, must still go. Example: earlier 5 drops 5; earlier 0 drops 1.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(earlier, 1)));
    // Keeps only rows with nine fields and this name in column 4; columns 6, 7 and 8 are then
    // compared as the value before, the value sent and the note.
    const auto named = [&rows](const std::string& name) {
        std::vector<std::vector<std::string>> found;
        for (const auto& row : rows)
            if (row.size() == 9 && row[4] == name) found.push_back(row);
        return found;
    };
    const auto width = named("PULSEWIDTH");
    ASSERT_EQ(width.size(), 1u);
    // PULSEWIDTH was 15 and 20 was sent, and the note records that the device kept 15. PULSEAMOUNT
    // carries its unit in both values and a plain "written".
    EXPECT_EQ(width[0][6], "15");
    EXPECT_EQ(width[0][7], "20");
    EXPECT_EQ(width[0][8], "not kept, the device holds 15");
    const auto amount = named("PULSEAMOUNT");
    ASSERT_EQ(amount.size(), 1u);
    EXPECT_EQ(amount[0][6], "1 l / pulse");
    EXPECT_EQ(amount[0][7], "5 l / pulse");
    EXPECT_EQ(amount[0][8], "written");
}

// A write that fails part-way and reads back: the value the device took shows
// as the device holds it, the one it refused or never answered for stays as
// typed, marked and still to be written, and the result names it.
TEST(WriteReadBack, AValueTheDeviceDidNotTakeStaysTheUsersAndIsNamed)
{
    struct Case {
        const char* what;
        std::vector<std::string> faults;
        std::string named;
        std::string readBack;  // how the part on the read-back begins
    };
    // The refused case can still read back and gets a plain sentence; the silent case cannot read
    // back, so only the start of its error text is fixed.
    const std::vector<Case> cases = {
        {"refused", {"--write-protect", "1204"}, "Pulse width (PULSEWIDTH): not written, the device still holds 15",
         "The values the device took read back as written."},
        {"never answered",
         {"--silent-register", "1204"},
         "Pulse width (PULSEWIDTH): not written, the value the device holds could not be read",
         "The values could not all be read back: Please check the error log: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceSession session(c.faults);
        ASSERT_TRUE(session.ready()) << session.sim->errors();
        ASSERT_TRUE(session.connectAndRead());
        TEConfigForm& window = *session.window;
        testsupport::WindowDriver driver(window);
        const std::vector<platform::Message> shown =
            typeAndWriteReadingBack(driver, {{"ALARMHIGH", "300000"}, {"PULSEWIDTH", "20"}});
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].icon, platform::MessageIcon::Warning);
        const std::string expected = "Not every parameter was written: Error during writing of parameters.\r\n\r\n" +
                                     c.named +
                                     "\r\nThe values not written stay on their pages, marked as changed, to be "
                                     "written again.\r\n\r\n" + c.readBack;
        // Only the start is compared, because the text after the read-back lead-in varies; the end
        // is checked on the next line.
        EXPECT_EQ(shown[1].text.substr(0, expected.size()), expected) << shown[1].text;
        EXPECT_TRUE(QString::fromStdString(shown[1].text).endsWith("; 1 was not written.")) << shown[1].text;
        // Status field 2 holds the write's outcome.
        EXPECT_EQ(window.StatusText(2), " Status: Error during writing of parameters.");
        // The progress window left is the write's, and says how it ended.
        auto* progress = dynamic_cast<TRWProgress*>(window.dataController.ProgressDialog());
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->windowTitle(), "Write to device - Progress");
        EXPECT_FALSE(progress->Succeeded());
        EXPECT_TRUE(progress->lblTitle->text().startsWith("There were write errors.\n"))
            << progress->lblTitle->text().toStdString();
        EXPECT_TRUE(progress->lblTitle->text().endsWith("; 1 was not written."))
            << progress->lblTitle->text().toStdString();
        if (c.faults[0] == "--write-protect") testsupport::saveScreenshot(progress, "write-read-back-progress");

        // The alarm shows what the device holds; the pulse width what was typed, still to be written.
        driver.settle();
        EXPECT_EQ(session.deviceValue("ALARMHIGH"), "300000");
        EXPECT_EQ(session.deviceValue("PULSEWIDTH"), "15");
        const Parameter& alarm = *window.dataController.FindParameter("ALARMHIGH");
        const Parameter& width = *window.dataController.FindParameter("PULSEWIDTH");
        EXPECT_EQ(alarm.getValue(), 300000);
        // The alarm matches the device, so it is not marked changed. The width keeps the typed 20:
        // marked changed, of typed origin, and not counted as unread.
        EXPECT_FALSE(changes::isChanged(alarm));
        EXPECT_EQ(width.getValue(), 20);
        EXPECT_TRUE(changes::isChanged(width));
        EXPECT_EQ(width.getOrigin(), ValueSource::Typed);
        EXPECT_FALSE(window.dataController.IsNotRead(width));
        EXPECT_TRUE(window.session().configChanged);
        ASSERT_TRUE(driver.openPageOf("ALARMHIGH"));
        EXPECT_EQ(driver.shows("ALARMHIGH"), "300000");
        EXPECT_FALSE(driver.control("ALARMHIGH")->property(TabView::kChanged).toBool());
        ASSERT_TRUE(driver.openPageOf("PULSEWIDTH"));
        QWidget* widthControl = driver.control("PULSEWIDTH");
        EXPECT_EQ(driver.shows("PULSEWIDTH"), "20");
        EXPECT_TRUE(widthControl->property(TabView::kChanged).toBool());
        QGroupBox* box = nullptr;
        // Walks from the control up through its parents, the control itself included, to the
        // nearest group box.
        for (QWidget* at = widthControl; at != nullptr && box == nullptr; at = at->parentWidget())
            box = qobject_cast<QGroupBox*>(at);
        ASSERT_NE(box, nullptr);
        // A bullet and a bold font mark the box that holds a value still to be written.
        EXPECT_TRUE(box->title().startsWith(QString::fromUtf8("\u25CF "))) << box->title().toStdString();
        EXPECT_TRUE(box->font().bold());
        if (c.faults[0] == "--write-protect") testsupport::saveScreenshot(&window, "write-read-back-not-written");

        // A plain write sends the pulse width again and still fails: no success is claimed.
        testsupport::ScriptedMessages plainWrite;
        // Unticked for this write only; the two Oks answer the question and the error result.
        plainWrite.tickBoxes({false});
        plainWrite.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
        driver.press(window.menuWriteToDevice);
        ASSERT_EQ(plainWrite.shown().size(), 2u);
        EXPECT_EQ(plainWrite.shown()[1].icon, platform::MessageIcon::Error);
        EXPECT_EQ(window.StatusText(2), " Status: Error during writing of parameters.");
        EXPECT_EQ(session.deviceValue("PULSEWIDTH"), "15");
        EXPECT_TRUE(changes::isChanged(width));
        window.session().configChanged = false;
    }
}

// The change log window lists what the writes just added, newest last, and
// follows the file while it is open.
TEST(ChangeLogWindow, ShowsTheLinesAWriteAdded)
{
    DeviceSession session;
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    ASSERT_TRUE(session.connectAndRead());
    TEConfigForm& window = *session.window;
    app::CompareCommands& commands = *window.compareCommands();
    ASSERT_TRUE(commands.changeLogAction()->isEnabled());
    {
        testsupport::ScriptedMessages messages;
        commands.changeLogAction()->trigger();
        ASSERT_EQ(messages.shown().size(), 1u);
        // rfind with position 0 checks that the text starts with this sentence.
        EXPECT_EQ(messages.shown()[0].text.rfind("There is no change log of the S482-P, serial number 0012345 yet: the "
                                                 "first write to it starts one.",
                                                 0),
                  0u)
            << messages.shown()[0].text;
        // With no log yet, only the message is shown and no dialog opens.
        EXPECT_EQ(commands.shownChangeLogDialog(), nullptr);
    }

    testsupport::WindowDriver driver(window);
    ASSERT_TRUE(driver.openPageOf("PULSEWIDTH"));
    driver.click(driver.control("PULSEWIDTH"));
    driver.retype("20");
    driver.write();
    const std::string path = platform::writablePath("changes/S482-P-0012345.csv");
    const std::string log = simtest::readFile(path);
    // Counts the file's newlines; its first line is the header. Example: a header plus three rows,
    // each ending in a newline, gives 4, and the table must list 3.
    const auto lines = static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    ASSERT_GT(lines, 1);

    commands.changeLogAction()->trigger();
    dialogs::ChangeLogDialog* dialog = commands.shownChangeLogDialog();
    ASSERT_NE(dialog, nullptr);
    QTableWidget* table = dialog->table();
    EXPECT_EQ(table->rowCount(), lines - 1);
    EXPECT_EQ(table->horizontalHeaderItem(4)->text(), "Parameter");
    int widthRow = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 4)->text() == "PULSEWIDTH") widthRow = r;
    ASSERT_GE(widthRow, 0);
    EXPECT_EQ(table->item(widthRow, 1)->text(), "window");
    EXPECT_EQ(table->item(widthRow, 6)->text(), "15");
    EXPECT_EQ(table->item(widthRow, 7)->text(), "20");
    EXPECT_EQ(table->item(widthRow, 8)->text(), "written");
    // The newest row is the last one and is made current.
    EXPECT_EQ(table->currentRow(), table->rowCount() - 1);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The window opens wide enough for every column: the result is not behind a sideways scroll.
    QHeaderView* heads = table->horizontalHeader();
    // The header's total width must fit the viewport; the layout may settle only after showing,
    // hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heads->length() <= table->viewport()->width(); }, 2000))
        << heads->length() << " wide in " << table->viewport()->width();
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    testsupport::saveScreenshot(dialog, "change-log");

    // A second write while the log is open: its lines come in, after the first write's.
    driver.activate();
    ASSERT_TRUE(driver.openPageOf("PULSEWIDTH"));
    driver.click(driver.control("PULSEWIDTH"));
    driver.retype("25");
    driver.write();
    // The second write adds as many rows as the first, so the row count doubles. The dialog
    // follows the file, so the rows arrive without reopening it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 2 * (lines - 1); }, 3000)) << table->rowCount();
    int last = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 4)->text() == "PULSEWIDTH") last = r;
    // The second write's PULSEWIDTH row must come after the first write's row.
    ASSERT_GT(last, widthRow);
    EXPECT_EQ(table->item(last, 6)->text(), "15");
    EXPECT_EQ(table->item(last, 7)->text(), "25");
}

}  // namespace

namespace {

// The real box: the check box is shown as the caller ticked it, and the user's
// click comes back whatever button closes the box.
TEST(WriteQuestion, ItsCheckBoxComesBackAsTheUserLeftIt)
{
    // Uses the real message box handler in place of any scripted one; the previous handler is put
    // back at the end.
    app::MessageBoxHandler handler;
    platform::MessageHandler* previous = platform::installMessageHandler(&handler);
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "ticked before" : "not ticked before");
        bool readBack = before;
        bool clicked = false;
        QTimer poll;
        // showMessage blocks in the box's own event loop, so a timer fires every 10 ms to find the
        // modal box and act on it; `clicked` stops it acting twice.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || clicked) return;
            clicked = true;
            QCheckBox* check = box->checkBox();
            if (check == nullptr) {
                // Without a check box the box is rejected, so showMessage returns instead of
                // waiting for a click.
                box->reject();
                return;
            }
            EXPECT_EQ(check->text(), "Read back after writing");
            EXPECT_EQ(check->isChecked(), before);
            if (!before) testsupport::saveScreenshot(box, "write-question-read-back");
            // x 8 is near the box's left edge, on its indicator; the click toggles it before
            // Cancel closes the box.
            QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(8, check->height() / 2));
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        });
        poll.start(10);
        const platform::MessageAnswer answer = platform::showMessage(
            {"Write to device", "This will change the configuration in the device. Do you want to continue?\r\n",
             platform::MessageIcon::Question, platform::MessageButtons::OkCancel, app::kReadBackChoice, &readBack});
        EXPECT_TRUE(clicked);
        EXPECT_EQ(answer, MessageAnswer::Cancel);
        // The toggle comes back through readBack even though the box was cancelled.
        EXPECT_EQ(readBack, !before);
    }
    platform::installMessageHandler(previous);
}

}  // namespace

namespace {

// The device's value of a row taken over: in the configuration as an edit of the
// user's (marked, to be written), and Ctrl+Z in the window takes it back. The device
// holds what was written; the configuration was typed on since.
TEST_F(CompareWindow, TakeThisValuePutsTheDevicesValueInAsAnEditThatUndoTakesBack)
{
    testsupport::WindowDriver person(window());
    // Yes to the question on connecting, where the other tests answer No.
    person.messages.answerWith({MessageAnswer::Yes});
    person.press(window().menuConnectDevice);
    ASSERT_EQ(window().session().sessionMode, SessionMode::smDevice);
    person.activate();
    const auto typeWidth = [&](const QString& text) {
        ASSERT_TRUE(person.openPageOf("PULSEWIDTH"));
        person.click(person.control("PULSEWIDTH"));
        person.retype(text);
        person.tab();
    };
    // 30 is written, so the device holds 30; 40 is then typed and not written, so the window holds
    // 40.
    typeWidth("30");
    person.write();
    person.activate();
    ASSERT_EQ(session->deviceValue("PULSEWIDTH"), "30");
    typeWidth("40");

    // Counts the messages so far; the comparison must add none, since the model is the same.
    const std::size_t asked = person.messages.shown().size();
    commands().compareDeviceAction()->trigger();
    EXPECT_EQ(person.messages.shown().size(), asked) << "the comparison asked nothing";
    dialogs::CompareDialog* dialog = commands().shownCompareDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTreeWidgetItem* width = tableRow(*dialog, "PULSEWIDTH");
    ASSERT_NE(width, nullptr);
    // Column 3 is this configuration and column 4 the device.
    EXPECT_EQ(width->text(3), "40");
    EXPECT_EQ(width->text(4), "30");
    QPushButton* take = dialog->takeButton();
    EXPECT_EQ(take->accessibleName(), "Take this value");
    EXPECT_TRUE(take->isVisible());

    QTreeWidget* table = dialog->table();
    table->scrollToItem(width);
    // Selects the row with a click; the take button must then be enabled.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(width).center());
    ASSERT_TRUE(take->isEnabled());
    QTest::mouseClick(take, Qt::LeftButton, Qt::NoModifier, take->rect().center());
    testsupport::WindowDriver::settle();
    // After taking, this side shows the device's 30, so the count line reports the configurations
    // as equal with one value taken.
    EXPECT_EQ(width->text(3), "30");
    EXPECT_EQ(dialog->countLabel()->text(), "The configurations are equal. 1 value taken over.");
    const auto* note = dialog->findChild<QLabel*>("compareNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("Taken from Device")) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("Pulse width"));
    testsupport::saveScreenshot(dialog, "compare-value-taken");

    const Parameter* parameter = window().dataController.FindParameter("PULSEWIDTH");
    EXPECT_EQ(parameter->getValue(), 30);
    // A taken value is an edit: it has typed origin and is marked changed, so it waits to be
    // written.
    EXPECT_EQ(parameter->getOrigin(), ValueSource::Typed);
    EXPECT_TRUE(changes::isChanged(*parameter));
    person.activate();
    ASSERT_TRUE(person.openPageOf("PULSEWIDTH"));
    EXPECT_EQ(person.shows("PULSEWIDTH"), "30");
    // The page's changed mark can come after a delay; the wait allows up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return person.control("PULSEWIDTH")->property(TabView::kChanged).toBool(); },
                                3000));

    // One undo restores the typed 40; the device is not touched and still holds 30.
    person.undo();
    EXPECT_EQ(parameter->getValue(), 40);
    EXPECT_EQ(person.shows("PULSEWIDTH"), "40");
    EXPECT_EQ(session->deviceValue("PULSEWIDTH"), "30");
}

// A row this configuration has no parameter for is named as not taken, by the list's context menu.
TEST_F(CompareWindow, ARowThatCannotBeTakenIsNamed)
{
    dialogs::CompareDialog* dialog = compareFiles(older, newer);
    ASSERT_NE(dialog, nullptr);
    QTreeWidgetItem* records = tableRow(*dialog, "BATCHRECORDS");
    ASSERT_NE(records, nullptr);
    QTreeWidget* table = dialog->table();
    // Selects the row with a click; the context menu is then opened as by the keyboard, at the
    // row's centre.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(records).center());
    ASSERT_TRUE(records->isSelected());
    ASSERT_TRUE(apptest::chooseFromContextMenu(table, table->visualItemRect(records).center(), "Take this value",
                                               QContextMenuEvent::Keyboard));
    const auto* note = dialog->findChild<QLabel*>("compareNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Not taken: BATCHRECORDS: not in this configuration.");
    EXPECT_EQ(records->text(3), "(no such parameter)");
    // The configuration still has no such parameter: taking added nothing.
    EXPECT_EQ(window().dataController.FindParameter("BATCHRECORDS"), nullptr);
}

}  // namespace

namespace {

// Two rows taken at once by the keyboard: the one within this configuration's limits is
// taken, the one beyond them is named with the limits and left; Ctrl+Z takes back the step.
TEST(TakeThisValue, AValueBeyondTheLimitsIsNamedAndTheRestIsOneStep)
{
    // The device's FLOWRATECUTOFF of 0 is beyond the limits this configuration allows, while its
    // PULSEWIDTH of 20 is within them.
    DeviceSession session({"--set", "FLOWRATECUTOFF=0", "--set", "PULSEWIDTH=20"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    TEConfigForm& window = *session.window;
    testsupport::WindowDriver person(window);
    // The model's values, not the device's.
    person.messages.answerWith({MessageAnswer::No});
    // No keeps the model's values, so both parameters differ from the device.
    person.press(window.menuConnectDevice);
    ASSERT_EQ(window.session().sessionMode, SessionMode::smDevice);
    person.activate();
    const std::int64_t cutOffBefore = window.dataController.FindParameter("FLOWRATECUTOFF")->getValue();
    const std::int64_t widthBefore = window.dataController.FindParameter("PULSEWIDTH")->getValue();

    window.compareCommands()->compareDeviceAction()->trigger();
    dialogs::CompareDialog* dialog = window.compareCommands()->shownCompareDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, 3000));
    QTreeWidget* table = dialog->table();
    ASSERT_NE(tableRow(*dialog, "FLOWRATECUTOFF"), nullptr);
    ASSERT_NE(tableRow(*dialog, "PULSEWIDTH"), nullptr);
    // Every row selected from the keyboard, then Alt+T.
    table->setFocus();
    // Ctrl+A selects every row; the count check confirms that the shortcut reached the list.
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(table->selectedItems().size(), table->topLevelItemCount());
    const auto* note = dialog->findChild<QLabel*>("compareNote");
    ASSERT_NE(note, nullptr);
    // Alt+T presses the take button from the list, acting on every selected row at once.
    QTest::keyClick(table, Qt::Key_T, Qt::AltModifier);
    // The button shows itself pressed for a moment before it acts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->text().contains("Not taken"); }, 3000))
        << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("Pulse width")) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("Cut-off time (FLOWRATECUTOFF): outside its limits here (1 to 65535)"))
        << note->text().toStdString();
    // The width takes the device's 20. The cut-off keeps its value, and its row still shows the
    // device's "0 seconds".
    EXPECT_EQ(window.dataController.FindParameter("PULSEWIDTH")->getValue(), 20);
    EXPECT_EQ(window.dataController.FindParameter("FLOWRATECUTOFF")->getValue(), cutOffBefore);
    EXPECT_EQ(tableRow(*dialog, "FLOWRATECUTOFF")->text(4), "0 seconds");

    person.activate();
    // A single undo takes back the whole take, since it was one step, so the width returns to its
    // value before.
    person.undo();
    EXPECT_EQ(window.dataController.FindParameter("PULSEWIDTH")->getValue(), widthBefore);
    // Nothing was written to the device: it still holds both of its starting values.
    EXPECT_EQ(session.deviceValue("PULSEWIDTH"), "20");
    EXPECT_EQ(session.deviceValue("FLOWRATECUTOFF"), "0");
}

}  // namespace
