// The user guide's pictures, taken from the real windows: the main window and
// its dialogs against a simulated S482-P on a pseudo-terminal, driven by keys
// and clicks as the guide tells a field engineer to. Each picture is saved under
// the name the guide's pages use (<build>/guide/pictures/NAME.png) once its
// window shows what the guide says of it, so the guide shows the program as it
// is and a window that no longer gets there fails here.
#include "app/SimulatedWindowSuite.h"
#include "dialogs/ChangeLogDialog.h"
#include "dialogs/CompareDialog.h"
#include "dialogs/Offlineconfigform.h"
#include "dialogs/Rwprogressform.h"
#include "dialogs/Saveform.h"
#include "dialogs/SeriesPicture.h"
#include "app/MoreCommands.h"
#include "app/WhileShown.h"
#include "logdata/Readerunit.h"
#include "monitor/CommunicationMonitor.h"
#include "pages/Tabviewclass.h"
#include "portsetup/Modconfig.h"
#include "portsetup/NetworkPortDialog.h"
#include "portsetup/ScanWindow.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;

// The first visible top-level window of type W, waited for within a bound.
template <typename W>
W* shown()
{
    W* found = nullptr;
    const bool showed = QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<W*>(top); window != nullptr && window->isVisible()) found = window;
            return found != nullptr;
        },
        5000);
    return showed ? found : nullptr;
}

void picture(QWidget* widget, const char* name)
{
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_FALSE(testsupport::saveGuidePicture(widget, name).isEmpty()) << name;
}

class GuidePictures : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        startSuite();
        // The progress window lingers for a person to read it; the pictures need not wait.
        if (window != nullptr) window->setProgressTailMs(10);
    }
};

}  // namespace

TEST_F(GuidePictures, TheWindowBeforeASession)
{
    testsupport::WindowDriver driver(*window);
    picture(window.get(), "main-window-home");

    // Port Setup, by its key, with the simulator's port open.
    driver.key(Qt::Key_M, Qt::ControlModifier);
    modbus::TModConfigForm* portSetup = window->modbus->ConfigForm();
    ASSERT_NE(portSetup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portSetup->isVisible(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return portSetup->findChild<QLabel*>("StatusLabel")->text().contains("Connected"); },
                                3000));
    picture(portSetup, "port-setup");

    // Scan for devices…, over the first two addresses: the instrument answers at 1.
    QTest::mouseClick(portSetup->findChild<QPushButton*>("ScanButton"), Qt::LeftButton);
    portsetup::ScanWindow* scan = shown<portsetup::ScanWindow>();
    ASSERT_NE(scan, nullptr);
    auto* last = scan->findChild<QSpinBox*>("LastAddressSpin");
    QTest::mouseClick(last, Qt::LeftButton);
    QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(last, "2");
    QTest::mouseClick(scan->findChild<QPushButton*>("StartButton"), Qt::LeftButton);
    EXPECT_EQ(scan->found().size(), 1u);
    picture(scan, "scan");
    scan->close();

    // Add network port…, typed in as the guide's example.
    auto* add = portSetup->findChild<QPushButton*>("AddNetworkPortButton");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    modbus::NetworkPortDialog* network = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (network = portSetup->findChild<modbus::NetworkPortDialog*>()) && network->isVisible(); }, 3000));
    QTest::keyClicks(network->findChild<QLineEdit*>("HostEdit"), "192.168.1.50");
    QTest::keyClicks(network->findChild<QLineEdit*>("TcpPortEdit"), "4001");
    EXPECT_TRUE(network->findChild<QPushButton*>("OkButton")->isEnabled());
    picture(network, "network-port");
    network->reject();
    portSetup->close();

    // New: the offline selection with a series chosen.
    driver.activate();
    EXPECT_TRUE(apptest::whileShown<TOfflineConfig>([&] { driver.key(Qt::Key_N, Qt::ControlModifier); },
                                                    [](TOfflineConfig& selection) {
                                                        QTest::mouseClick(selection.imgSSeries, Qt::LeftButton);
                                                        EXPECT_GT(selection.cbChooseModel->count(), 0);
                                                        // The model the guide's examples use, typed into its
                                                        // list, and a version by the arrow key.
                                                        selection.cbChooseModel->setFocus();
                                                        QTest::keyClicks(selection.cbChooseModel, "S482");
                                                        EXPECT_EQ(selection.cbChooseModel->currentText(), "S482-P");
                                                        selection.cbChooseSoftware->setFocus();
                                                        QTest::keyClick(selection.cbChooseSoftware, Qt::Key_Down);
                                                        EXPECT_TRUE(selection.btnConfirmOfflineConfig->isEnabled());
                                                        picture(&selection, "offline-configuration");
                                                        selection.reject();
                                                    }));
}

TEST_F(GuidePictures, ASessionWithTheInstrument)
{
    testsupport::WindowDriver driver(*window);
    testsupport::TempDir files;

    // Connect and read at once.
    driver.messages.answerWith({MessageAnswer::Yes});
    driver.key(Qt::Key_D, Qt::ControlModifier);
    // Connected, read, and the window free again: what a person sees of it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->menuConnectDevice->text() == "Release device" && window->isEnabled(); }, 20000));
    ASSERT_NE(driver.shownPage(), nullptr);
    picture(window.get(), "main-window-read");
    picture(driver.shownPage(), "page-runtime");

    ASSERT_TRUE(driver.openPage("Pulse Output"));
    picture(driver.shownPage(), "page-settings");

    // Find a setting: Ctrl+F and a few letters.
    driver.activate();
    driver.key(Qt::Key_F, Qt::ControlModifier);
    driver.type(QStringLiteral("pulse"));
    auto* matches = window->findChild<QListWidget*>("findMatches");
    ASSERT_NE(matches, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return matches->isVisible() && matches->count() > 0; }, 3000));
    picture(window.get(), "find-field");
    driver.key(Qt::Key_Escape);

    // The commands beyond the tool bar, in the drop-down at its end.
    driver.activate();
    EXPECT_TRUE(apptest::whileShown<QMenu>(
        [&] { QTest::mouseClick(window->moreCommands()->button(), Qt::LeftButton); },
        [](QMenu& menu) {
            picture(&menu, "more-commands");
            menu.close();
        }));

    // Save as .kvc through the save or export dialog.
    const std::string saved = files.file("s-n0012345.kvc");
    driver.messages.chooseFiles({saved});
    EXPECT_TRUE(apptest::whileShown<TSaveExportForm>([&] { driver.press(window->menuSaveConfig); },
                                                     [](TSaveExportForm& form) {
                                                         form.rbSaveKVC->click();
                                                         picture(&form, "save-export");
                                                         form.Button1->click();
                                                     }));
    EXPECT_EQ(driver.messages.shown().back().text, "Saved configuration.");

    // A changed setting, compared with the saved file.
    driver.activate();
    ASSERT_TRUE(driver.openPageOf("PULSEWIDTH"));
    driver.click(driver.control("PULSEWIDTH"));
    driver.retype("20");
    driver.tab();
    driver.messages.chooseFiles({saved});
    driver.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    auto* compare = shown<dialogs::CompareDialog>();
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->countLabel()->text(), "1 parameter differs.");
    picture(compare, "compare");
    compare->close();

    // Written, then the change log holds it.
    driver.activate();
    driver.write();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isEnabled(); }, 20000));
    driver.activate();
    driver.key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    auto* changes = shown<dialogs::ChangeLogDialog>();
    ASSERT_NE(changes, nullptr);
    picture(changes, "change-log");
    changes->close();

    // The monitor with the session's traffic.
    driver.activate();
    driver.key(Qt::Key_T, Qt::ControlModifier);
    auto* traffic = shown<monitor::CommunicationMonitor>();
    ASSERT_NE(traffic, nullptr);
    // Placed beside the main window on the tests' small screen, the monitor is narrower than its columns; it is
    // widened as a person drags its edge until none is cut, so the picture shows every column the guide names.
    QTableView* table = traffic->table();
    const auto cut = [table] { return table->horizontalHeader()->length() - table->viewport()->width(); };
    for (int widenings = 0; widenings < 4 && cut() > 0; ++widenings) {
        traffic->resize(traffic->width() + cut(), traffic->height());
        (void)QTest::qWaitFor([&] { return cut() <= 0; }, 2000);
    }
    const QHeaderView* columns = table->horizontalHeader();
    for (int column = 0; column < columns->count(); ++column)
        EXPECT_LE(columns->sectionViewportPosition(column) + columns->sectionSize(column), table->viewport()->width())
            << "column " << column << " is cut";
    picture(traffic, "monitor");
    traffic->close();

    // A logbook read in the log data window, shown as its table. The window lists and reads inside its own
    // loops, so the steps are taken one per tick of a poll, never by waiting inside them.
    driver.activate();
    driver.messages.answerWith({MessageAnswer::No, MessageAnswer::No});
    int step = 0;
    int ticks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        logdata::TLogdataForm* form = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<logdata::TLogdataForm*>(top); found != nullptr && found->isVisible())
                form = found;
        if (form == nullptr) return;
        auto* read = form->findChild<QPushButton*>("btnReadData");
        auto* progress = form->findChild<QLabel*>("lblProgress");
        if (++ticks > 1500) {
            ADD_FAILURE() << "the log data window never got there (step " << step << "): "
                          << progress->text().toStdString();
            step = 3;
            form->close();
        } else if (auto* books = form->findChild<QComboBox*>("cbLogLists");
                   step == 0 && read->isEnabled() && books->count() > 0) {
            step = 1;
            // The first logbook, chosen as a person picks it from the list.
            books->setFocus();
            QTest::keyClick(books, Qt::Key_Home);
            if (books->currentIndex() < 0) books->setCurrentIndex(0);
            read->click();
        } else if (step == 1 && read->isEnabled() && progress->text().startsWith("Readout ended")) {
            step = 2;
            if (auto* views = form->findChild<QTabWidget*>()) views->setCurrentIndex(1);
            picture(form, "log-data");
            form->close();
        }
    });
    poll.start(20);
    driver.press(window->menuReadLogData);
    poll.stop();
    EXPECT_EQ(step, 2);
}

TEST_F(GuidePictures, TheProgressWindowPartWay)
{
    TRWProgress progress(window.get(), 5, true);
    progress.Show();
    progress.SetCurrentMenu("Runtime");
    progress.SetParameterCount(4);
    for (int i = 0; i < 4; ++i) progress.StepParameter();
    progress.MenuDone();
    progress.SetCurrentMenu("Total");
    progress.SetParameterCount(8);
    for (int i = 0; i < 3; ++i) progress.StepParameter();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    picture(&progress, "progress");
}
