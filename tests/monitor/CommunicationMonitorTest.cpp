// The monitor window as an engineer uses it: the rows of a read that runs
// while it opens, failed rows marked by colour and mark, the filter typed key
// by key, pause, save (the file holds what is shown), its place kept, and a
// flood of records within the row bound.
#include "controller/TransferFixture.h"
#include "modbus/Modthread.h"
#include "monitor/CommunicationMonitor.h"
#include "dialogs/WindowPlace.h"
#include "monitor/TrafficExport.h"
#include "monitor/TrafficFilter.h"
#include "monitor/TrafficLog.h"
#include "monitor/TrafficTableModel.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TextHelpers.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QFontDatabase>
#include <QScreen>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testsupport::readFile;

namespace {

modbus::TrafficRecord transaction(int slave, int firstRegister, int result, const std::string& meaning)
{
    modbus::TrafficRecord r;
    r.slave = slave;
    r.functionCode = 0x03;
    r.firstRegister = firstRegister;
    r.registerCount = 2;
    r.request = {static_cast<std::uint8_t>(slave), 0x03, 0x04, 0x1A, 0x00, 0x02, 0xE5, 0x3A};
    if (result == modbus::ResultSuccess) r.answer = {static_cast<std::uint8_t>(slave), 0x03, 0x04, 0, 0, 0, 7, 0x2B, 0x54};
    r.result = result;
    r.tries = result == modbus::ResultSuccess ? 1 : 3;
    r.responseMs = result == modbus::ResultSuccess ? 11.5 : -1;
    r.durationMs = result == modbus::ResultSuccess ? 11.5 : 1503.2;
    r.startedMs = 1700000000000 + firstRegister;
    r.meaning = meaning;
    return r;
}

// Three slaves, a time-out, a spoilt answer and stray bytes.
void fill(monitor::TrafficLog& log)
{
    log.queue()->push(transaction(1, 1050, modbus::ResultSuccess, "INT1 = 200"));
    log.queue()->push(transaction(1, 1051, modbus::ResultResponseTimeout, "INT2"));
    log.queue()->push(transaction(2, 1052, modbus::ResultSuccess, "INT3 = 7"));
    log.queue()->push(transaction(7, 1053, modbus::ResultStructureCorrupt, "TAG"));
    const std::uint8_t stray[] = {'O', 'K', '\r', '\n'};
    log.queue()->push(modbus::StrayTrafficRecord(modbus::ProtocolRtu, stray, sizeof stray));
    log.flush();
}

QString shownCell(const QTableView& table, int row, int column, int role = Qt::DisplayRole)
{
    return table.model()->index(row, column).data(role).toString();
}

// The view's rows as CSV lines, read cell by cell from what it displays.
std::vector<std::string> shownRows(const QTableView& table, int role = Qt::DisplayRole)
{
    std::vector<std::string> rows;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < table.model()->columnCount(); ++column)
            cells.push_back(shownCell(table, row, column, role).toStdString());
        rows.push_back(csv::line(cells, monitor::kTrafficCsv));
    }
    return rows;
}

}  // namespace

TEST(CommunicationMonitor, FailedRowsStandOutByColourMarkAndSpokenWordAndBytesAreInTheFixedFont)
{
    monitor::TrafficLog log;
    fill(log);
    monitor::CommunicationMonitor window(log, "");
    window.showMonitor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Communication monitor");
    const QTableView& table = *window.table();
    ASSERT_EQ(table.model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const bool failed = row == 1 || row == 3;
        const bool stray = row == 4;
        const QModelIndex time = table.model()->index(row, modbus::ColumnTime);
        EXPECT_EQ(!time.data(Qt::DecorationRole).value<QIcon>().isNull(), failed || stray);
        EXPECT_EQ(time.data(Qt::BackgroundRole).isValid(), failed || stray);
        EXPECT_EQ(time.data(Qt::AccessibleTextRole).toString().startsWith("Failed, "), failed);
        // The system's fixed font, whichever family the machine's font set names for it: whether
        // that family calls itself fixed pitch is the font set's matter (Noto Sans Mono does not).
        const QFont bytes = table.model()->index(row, modbus::ColumnRequest).data(Qt::FontRole).value<QFont>();
        EXPECT_EQ(bytes, QFontDatabase::systemFont(QFontDatabase::FixedFont)) << bytes.toString().toStdString();
    }
    EXPECT_EQ(shownCell(table, 1, modbus::ColumnResult), "Response timeout");
    EXPECT_EQ(shownCell(table, 3, modbus::ColumnResult), "Structure corrupt");
    EXPECT_EQ(shownCell(table, 4, modbus::ColumnFunction), "Stray input");
    EXPECT_EQ(shownCell(table, 4, modbus::ColumnMeaning), "OK<CR><LF>");
    EXPECT_EQ(window.summaryText().toStdString(),
              "Transactions 4, failures 2, retries 4; response ms: median 11.5, 95th percentile 11.5, max 11.5; "
              "stray inputs 1");
    // Every column is wide enough for what it holds in these rows.
    for (int column = 0; column + 1 < modbus::TrafficColumnCount; ++column) {
        SCOPED_TRACE(column);
        for (int row = 0; row < 5; ++row) {
            const QModelIndex index = table.model()->index(row, column);
            const QFont font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : table.font();
            const int needed = QFontMetrics(font).horizontalAdvance(index.data().toString()) +
                               (column == modbus::ColumnTime ? 20 : 0);
            EXPECT_LE(needed, table.columnWidth(column)) << index.data().toString().toStdString();
        }
    }
    EXPECT_FALSE(testsupport::saveScreenshot(&window, "communication-monitor").isEmpty());
}

TEST(CommunicationMonitor, FilterTypedKeyByKeyPauseAndSaveHoldWhatIsShown)
{
    testsupport::TempDir folder;
    testsupport::ScriptedMessages messages;
    monitor::TrafficLog log;
    fill(log);
    monitor::CommunicationMonitor window(log, "");
    window.showMonitor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QTableView& table = *window.table();

    // Failures only, from the keyboard: the check box takes Space.
    auto* failuresOnly = window.findChild<QCheckBox*>("cbFailuresOnly");
    failuresOnly->setFocus();
    QTest::keyClick(failuresOnly, Qt::Key_Space);
    EXPECT_EQ(table.model()->rowCount(), 2);

    // Then slave 7, typed into the address box.
    auto* slave = window.findChild<QSpinBox*>("spinSlave");
    slave->setFocus();
    slave->selectAll();
    QTest::keyClicks(slave, "7");
    EXPECT_EQ(table.model()->rowCount(), 1);
    EXPECT_EQ(shownCell(table, 0, modbus::ColumnMeaning), "TAG");

    // A text filter ignores letter case and searches every column.
    QTest::keyClick(failuresOnly, Qt::Key_Space);
    slave->selectAll();
    QTest::keyClick(slave, Qt::Key_Backspace);
    QTest::keyClick(slave, Qt::Key_0);
    auto* find = window.findChild<QLineEdit*>("editFilter");
    find->setFocus();
    QTest::keyClicks(find, "int");
    ASSERT_EQ(table.model()->rowCount(), 3);

    messages.chooseFiles({folder.file("shown.csv"), folder.file("shown.txt")});
    QTest::mouseClick(window.findChild<QPushButton*>("btnSave"), Qt::LeftButton);
    const std::string csv = readFile(folder.file("shown.csv"));
    // The file keeps the columns' order from before the port was added, and gives each time its date.
    std::string expected = "Time,Slave,Function,Register,Count,Request,Answer,ms,Tries,Result,Meaning,Port\r\n";
    for (const std::string& row : shownRows(table, monitor::TrafficTableModel::SavedTextRole)) expected += row;
    EXPECT_EQ(csv, expected);
    const QString shownTime = shownCell(table, 0, modbus::ColumnTime);
    const QString savedTime = shownCell(table, 0, modbus::ColumnTime, monitor::TrafficTableModel::SavedTextRole);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} ").match(savedTime).hasMatch()) << savedTime.toStdString();
    EXPECT_TRUE(savedTime.endsWith(" " + shownTime)) << savedTime.toStdString();
    EXPECT_EQ(csv, window.shownCsv());
    QTest::mouseClick(window.findChild<QPushButton*>("btnSave"), Qt::LeftButton);
    const std::string text = readFile(folder.file("shown.txt"));
    EXPECT_EQ(text, window.shownText());
    EXPECT_NE(text.find("INT2"), std::string::npos);
    EXPECT_EQ(text.find("TAG"), std::string::npos) << "a row the filter hides is not saved";

    // Paused, the rows stand still while the summary counts on; resumed, they follow.
    auto* pause = window.findChild<QPushButton*>("btnPause");
    QTest::mouseClick(pause, Qt::LeftButton);
    log.queue()->push(transaction(1, 1060, modbus::ResultSuccess, "INT9 = 1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.summaryText().startsWith("Transactions 5,"); }, 5000));
    EXPECT_EQ(table.model()->rowCount(), 3);
    EXPECT_TRUE(window.summaryText().endsWith("(paused)"));
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_EQ(table.model()->rowCount(), 4);

    QTest::mouseClick(window.findChild<QPushButton*>("btnClear"), Qt::LeftButton);
    EXPECT_EQ(table.model()->rowCount(), 0);
    EXPECT_TRUE(window.summaryText().startsWith("Transactions 0,"));
}

TEST(CommunicationMonitor, SaveToAPlaceThatCannotBeWrittenTellsTheUserAndLeavesNoFile)
{
    testsupport::TempDir folder;
    testsupport::ScriptedMessages messages;
    monitor::TrafficLog log;
    fill(log);
    monitor::CommunicationMonitor window(log, "");
    const std::string path = folder.file("missing-folder/traffic.csv");
    EXPECT_FALSE(window.saveTo(path));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text.rfind("The file " + path + " could not be written: ", 0), 0u);
}

TEST(CommunicationMonitor, KeepsItsPlaceAndSizeInTheSettingsFile)
{
    testsupport::TempDir folder;
    const std::string settings = folder.file("setwright.ini");
    {
        std::ofstream(settings) << "[Modbus]\r\nPort=COM9\r\n";
    }
    monitor::TrafficLog log;
    QPoint keptPlace;
    QSize keptSize;
    {
        monitor::CommunicationMonitor window(log, settings);
        window.showMonitor();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.move(130, 140);
        window.resize(900, 380);
        keptPlace = window.pos();
        keptSize = window.size();
        window.close();
    }
    const std::string text = readFile(settings);
    EXPECT_NE(text.find("Port=COM9"), std::string::npos) << "the port settings stay";
    monitor::CommunicationMonitor again(log, settings);
    again.showMonitor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.size(), keptSize);
    EXPECT_EQ(again.pos(), keptPlace);
}

TEST(CommunicationMonitor, AFloodKeepsTheNewestRowsWithinTheBoundAndTheSummaryCountsThemAll)
{
    monitor::TrafficLog log;
    monitor::CommunicationMonitor window(log, "");
    window.showMonitor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int total = monitor::TrafficLog::kRowLimit + 250;
    for (int i = 0; i < total; ++i) log.queue()->push(transaction(1, i % 60000, modbus::ResultSuccess, ""));
    // Rows follow in slices, each turn of the event loop one more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.summary().transactions() == static_cast<std::uint64_t>(total); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCell(*window.table(), window.table()->model()->rowCount() - 1,
                                                       modbus::ColumnRegister) == QString::number((total - 1) % 60000); },
                                20000));
    const int rows = window.table()->model()->rowCount();
    EXPECT_LE(rows, monitor::TrafficLog::kRowLimit);
    EXPECT_GE(rows, monitor::TrafficLog::kRowLimit * 9 / 10);
    // The oldest went first: the rows shown are the newest, in order.
    EXPECT_EQ(shownCell(*window.table(), 0, modbus::ColumnRegister), QString::number(total - rows));
    EXPECT_TRUE(window.summaryText().startsWith(QString("Transactions %1,").arg(total)));
}

TEST(CommunicationMonitor, OpenedDuringAReadShowsEveryTransactionOfIt)
{
    transfertest::TransferSetUp setUp;
    setUp.start({"--silent-register", "1300"});
    monitor::TrafficLog log;
    setUp.bench.link.ModThread()->SetTrafficQueue(log.queue());
    std::unique_ptr<monitor::CommunicationMonitor> window;
    int rowsWhenOpened = -1;
    // Runs once the read is under way: its transactions keep the event loop turning.
    QTimer::singleShot(0, [&] {
        window = std::make_unique<monitor::CommunicationMonitor>(log, "");
        window->showMonitor();
        rowsWhenOpened = window->table()->model()->rowCount();
    });
    std::string message;
    ASSERT_TRUE(setUp.controller().ReadConfiguration(message, {}, false));
    ASSERT_NE(window, nullptr) << "the window opened while the read ran";
    EXPECT_TRUE(window->isVisible());
    log.flush();
    const int rows = window->table()->model()->rowCount();
    EXPECT_GT(rows, rowsWhenOpened);
    EXPECT_EQ(static_cast<std::uint64_t>(rows), log.summary().transactions());
    // The one failure of the read is there in the master's words, the parameter named.
    window->findChild<QCheckBox*>("cbFailuresOnly")->setChecked(true);
    ASSERT_EQ(window->table()->model()->rowCount(), 1);
    EXPECT_EQ(shownCell(*window->table(), 0, modbus::ColumnResult), "Response timeout");
    EXPECT_EQ(shownCell(*window->table(), 0, modbus::ColumnMeaning), "TAG");
    window->findChild<QCheckBox*>("cbFailuresOnly")->setChecked(false);
    window->resize(1280, 520);
    window->table()->scrollTo(window->table()->model()->index(rows - 12, 0), QAbstractItemView::PositionAtTop);
    EXPECT_FALSE(testsupport::saveScreenshot(window.get(), "communication-monitor-read").isEmpty());
    setUp.bench.link.ModThread()->SetTrafficQueue(nullptr);
}

// The first time, the monitor opens below the main window, or beside it, on the main window's screen;
// with no room there it covers only the window's lower part, never its tool bar. A place kept is taken
// again only when its top lies on a screen there still is.
TEST(MonitorPlace, FirstBesideTheMainWindowAndAKeptPlaceOnlyOnAScreenThereIs)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize wanted(1280, 460);
    const struct {
        const char* what;
        QRect owner;
        QRect expected;
    } first[] = {
        {"room below", {100, 50, 980, 500}, {100, 550, 1280, 460}},
        {"room below, lined up inside the screen", {900, 0, 980, 500}, {640, 500, 1280, 460}},
        {"no room below: to the right", {0, 0, 600, 900}, {600, 0, 1280, 460}},
        {"no room below nor right: to the left, against it", {1300, 100, 620, 980}, {20, 100, 1280, 460}},
        {"room for part of it only: the largest part", {0, 0, 980, 780}, {980, 0, 940, 460}},
    };
    for (const auto& c : first) {
        const QRect place = dialogs::firstPlaceNear(c.owner, c.owner.top() + 60, wanted, screen);
        EXPECT_EQ(place, c.expected) << c.what;
        EXPECT_TRUE(screen.contains(place)) << c.what;
    }
    // The main window fills the screen: the monitor takes the lower part, below the tool bar.
    const QRect filled = dialogs::firstPlaceNear({0, 0, 1920, 1080}, 90, wanted, screen);
    EXPECT_GT(filled.top(), 90);
    EXPECT_TRUE(screen.contains(filled));
    const QRect small = dialogs::firstPlaceNear({0, 0, 980, 780}, 60, wanted, {0, 0, 800, 600});
    EXPECT_GT(small.top(), 60);
    EXPECT_LE(small.width(), 800);

    const QList<QRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        const char* what;
        QRect kept;
        bool taken;
    } kept[] = {
        {"on the first screen", {100, 100, 800, 400}, true},
        {"on the second screen", {2000, 300, 800, 400}, true},
        {"across both", {1500, 100, 800, 400}, true},
        {"on a third screen that is gone", {3300, 0, 800, 400}, false},
        {"its top above every screen", {100, -300, 800, 400}, false},
        {"only a sliver of the top on a screen", {-780, 100, 800, 400}, false},
    };
    for (const auto& c : kept) EXPECT_EQ(dialogs::placeOnScreens(c.kept, screens), c.taken) << c.what;
}

// What the settings file holds for the monitor's place: Qt's geometry record, the "x,y,width,height" earlier
// versions wrote, or a hand-edited line. Only a place on a screen there is now is taken; anything else leaves
// the window where it was, for the monitor to place it near the main window.
TEST(MonitorPlace, AKeptPlaceIsTakenInEitherFormAndOnlyWhereAScreenShowsIt)
{
    QWidget source;
    source.setGeometry(60, 70, 500, 300);
    const std::string record = dialogs::keptPlace(source);
    QWidget far;
    far.setGeometry(60, 70, 500, 300);
    far.move(9000, 7000);
    const std::string farRecord = dialogs::keptPlace(far);
    const struct {
        const char* what;
        std::string kept;
        bool taken;
        QRect expected;  // the window's inner geometry after, when taken
    } cases[] = {
        {"Qt's record", record, true, {60, 70, 500, 300}},
        {"the earlier form", "40,50,420,260", true, {40, 50, 420, 260}},
        {"the earlier form, spaced", " 40 , 50 , 420 , 260 ", true, {40, 50, 420, 260}},
        {"nothing", "", false, {}},
        {"a hand-edited word", "somewhere", false, {}},
        {"three numbers", "1,2,3", false, {}},
        {"too small to use", "10,10,50,40", false, {}},
        {"the earlier form off every screen", "5000,4000,1280,460", false, {}},
        {"cut short", record.substr(0, record.size() / 2), false, {}},
    };
    const QRect untouched(5, 6, 320, 200);
    for (const auto& c : cases) {
        QWidget window;
        window.setGeometry(untouched);
        EXPECT_EQ(dialogs::restoreKeptPlace(window, c.kept), c.taken) << c.what;
        EXPECT_EQ(window.geometry(), c.taken ? c.expected : untouched) << c.what;
    }
    // A record made on a screen that is gone: Qt brings it onto this one, or it is refused; never off-screen.
    QWidget window;
    window.setGeometry(untouched);
    if (dialogs::restoreKeptPlace(window, farRecord)) {
        EXPECT_TRUE(window.screen()->availableGeometry().intersects(window.frameGeometry())) << window.x();
    } else {
        EXPECT_EQ(window.geometry(), untouched);
    }
}

// A screen reader meets the monitor as a window with its title, not as a filler.
TEST(CommunicationMonitor, IsAWindowWithItsTitleForAScreenReader)
{
    monitor::TrafficLog log;
    monitor::CommunicationMonitor window(log, "");
    window.showMonitor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Window);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Communication monitor");
}

// A place kept on a screen that is gone is not taken: the window opens where it can be reached.
TEST(CommunicationMonitor, APlaceKeptOnAScreenThatIsGoneIsLeftForOneOnTheScreen)
{
    testsupport::TempDir folder;
    const std::string settings = folder.file("setwright.ini");
    std::ofstream(settings) << "[Monitor]\r\nGeometry=5000,4000,1280,460\r\n";
    monitor::TrafficLog log;
    monitor::CommunicationMonitor window(log, settings);
    window.showMonitor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry().topLeft())) << window.x() << "," << window.y();
    EXPECT_LE(window.frameGeometry().width(), area.width());
}
