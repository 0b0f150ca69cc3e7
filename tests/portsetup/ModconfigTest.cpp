/*
 * Gtest cases that drive the Port Setup dialog (TModConfigForm) wired to a worker TModThread and
 * check what the dialog shows and what reaches the worker. Most tests first create a
 * TemporaryPorts object so the dialog lists ports from a temporary folder. They then build a
 * Dialog and act on its child widgets by object name: typing, clicking, Tab and arrow keys. The
 * tests cover defaults, locking, range limits, ports appearing and disappearing, and layout and
 * placement. PtyPeer stands in a pseudo-terminal where a test needs a line that really opens.
 */
#include "PortSetupFixture.h"
#include "portsetup/UpDown.h"
#include "support/PtyPeer.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QAbstractItemView>

#include <cstdlib>

using namespace modbus;
using testsupport::child;
using testsupport::portItems;
using testsupport::statusOf;
using testsupport::TemporaryPorts;

namespace {

// Pairs a worker with its dialog: thread is declared before form, so it is built first and form
// receives the address of a live worker.
struct Dialog {
    // The form gets no parent widget, so it is a top-level window the tests can show and activate.
    Dialog() : form(nullptr, &thread) {}
    // The destructor body runs before any member is destroyed, so an open line is closed while
    // both form and thread still exist.
    ~Dialog() { thread.ClosePort(); }
    // Looks up a child of the form by its object name; each test names widgets this way rather
    // than holding pointers of its own.
    template <typename T>
    T* get(const char* name) { return child<T>(&form, name); }

    TModThread thread;
    TModConfigForm form;
};

TEST(Modconfig, StartsWithTheListedTextsAndDefaults)
{
    TemporaryPorts ports;
    Dialog d;
    EXPECT_EQ(d.form.windowTitle(), QApplication::applicationName() + " - Port Setup");
    // Each row gives a combo box's object name, its expected current text and its expected number
    // of items.
    const struct {
        const char* box;
        const char* text;
        int count;
    } lists[] = {
        {"ComSpeedComboBox", "9600", 9},
        {"ComDatabitsComboBox", "8 bits", 2},             {"ComParityComboBox", "None", 3},
        {"ComStopbitsComboBox", "1 bit", 2},              {"ComModeComboBox", "Standard", 4},
    };
    for (const auto& l : lists) {
        auto* box = d.get<QComboBox>(l.box);
        // Streaming the box name into the expectation tells a failure which row it came from.
        EXPECT_EQ(box->currentText(), l.text) << l.box;
        EXPECT_EQ(box->count(), l.count) << l.box;
    }
    const struct {
        const char* edit;
        const char* text;
    } fields[] = {{"ResponseEdit", "500"}, {"RetriesEdit", "3"}, {"RTUEdit", "0"}, {"BusAddressEdit", "1"}};
    // Each number field starts with the text listed beside it.
    for (const auto& f : fields) EXPECT_EQ(d.get<QLineEdit>(f.edit)->text(), f.text) << f.edit;
    // The machine's own serial ports may follow the first item.
    EXPECT_EQ(portItems(d.form).value(0), "<< No port selected >>");
    EXPECT_EQ(d.get<QComboBox>("ComPortComboBox")->currentIndex(), 0);
    // The retries field cannot be typed into; its value changes through RetriesUpDown, as a later
    // test shows.
    EXPECT_TRUE(d.get<QLineEdit>("RetriesEdit")->isReadOnly());
    // The dialog shows its worker's protocol; on its own it offers RTU.
    EXPECT_EQ(d.get<QRadioButton>("ProtocolRTURadio")->isChecked(), d.thread.Protocol() == ProtocolRtu);
    EXPECT_EQ(d.get<QRadioButton>("ProtocolASCIIRadio")->toolTip(), "ASCII (Character terminated)");
    EXPECT_FALSE(d.get<QCheckBox>("LockCheckBox")->isChecked());
    EXPECT_FALSE(d.get<QCheckBox>("FullTimingCheckBox")->isChecked());
    // The miscellaneous group starts hidden; SetMiscellaneousVisible shows it.
    EXPECT_TRUE(d.get<QGroupBox>("MiscellaneousBox")->isHidden());
    // This field stays empty until a port comes or goes.
    EXPECT_TRUE(d.get<QLineEdit>("ComportChanged")->text().isEmpty());
    EXPECT_EQ(statusOf(d.form), "Status: Not connected");

    // Built with no worker, the form reports that in its status and falls back to RTU.
    TModConfigForm orphan(nullptr, nullptr);
    EXPECT_EQ(statusOf(orphan), "Status: No Modbus thread");
    EXPECT_TRUE(child<QRadioButton>(&orphan, "ProtocolRTURadio")->isChecked());
}

TEST(Modconfig, SettersReachTheWorkerAndTheLockStopsAllButTheAddress)
{
    TemporaryPorts ports;
    Dialog d;
    // A setter on the form, a reader of the form's value, a reader of the worker's value, and the
    // value the setter should leave in both.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<int()> shown;
        std::function<int()> worker;
        int wanted;
    };
    TModConfigForm& f = d.form;
    TModThread& t = d.thread;
    // For protocol, the worker's reader maps RTU to 1 and anything else to 0, so SelectProtocol(0)
    // expects 0. The two combine rows run in order: the second sets 8 after the first set 125.
    const std::vector<Case> cases = {
        {"speed", [&] { f.SelectSpeed(5); }, [&] { return f.SelectedSpeed(); }, [&] { return t.SpeedIndex(); }, 5},
        {"data bits", [&] { f.SelectDataBits(1); }, [&] { return f.SelectedDataBits(); },
         [&] { return t.DataBitsIndex(); }, 1},
        {"parity", [&] { f.SelectParity(2); }, [&] { return f.SelectedParity(); }, [&] { return t.ParityIndex(); }, 2},
        {"stop bits", [&] { f.SelectStopBits(1); }, [&] { return f.SelectedStopBits(); },
         [&] { return t.StopBitsIndex(); }, 1},
        {"protocol", [&] { f.SelectProtocol(0); }, [&] { return f.SelectedProtocol(); },
         [&] { return t.Protocol() == ProtocolRtu ? 1 : 0; }, 0},
        {"mode", [&] { f.SelectCommMode(2); }, [&] { return f.SelectedCommMode(); }, [&] { return t.CommMode(); }, 2},
        {"tries", [&] { f.SetNumberOfTries(7); }, [&] { return f.NumberOfTries(); },
         [&] { return t.NumberOfTries(); }, 7},
        {"response", [&] { f.SetResponseTimeout(1234); }, [&] { return f.ResponseTimeout(); },
         [&] { return t.ResponseTimeout(); }, 1234},
        {"rtu", [&] { f.SetRtuTimeout(20); }, [&] { return f.RtuTimeout(); }, [&] { return t.RtuTimeout(); }, 20},
        {"timing", [&] { f.SetWrittenTiming(true); }, [&] { return f.WrittenTiming() ? 1 : 0; },
         [&] { return t.WrittenTiming() ? 1 : 0; }, 1},
        {"combine", [&] { f.SetCombineRegisters(true, 125); }, [&] { return f.CombineRegisters() ? 1 : 0; },
         [&] { return t.CombineRegisters() ? 1 : 0; }, 1},
        {"largest request", [&] { f.SetCombineRegisters(true, 8); }, [&] { return f.LargestRequest(); },
         [&] { return t.LargestRequest(); }, 8},
    };
    auto* lock = d.get<QCheckBox>("LockCheckBox");
    // With the lock checked, every row below must leave the shown value as it was.
    lock->setChecked(true);
    for (const auto& c : cases) {
        const int before = c.shown();
        c.set();
        EXPECT_EQ(c.shown(), before) << c.name << " changed while locked";
    }
    // The slave address is the one setting the lock does not guard.
    f.SetSlaveAddress(17);
    EXPECT_EQ(f.SlaveAddress(), 17) << "the slave address is not locked";

    lock->setChecked(false);
    // Unlocked, each setter must change the form and also pass through to the worker.
    for (const auto& c : cases) {
        c.set();
        EXPECT_EQ(c.shown(), c.wanted) << c.name;
        EXPECT_EQ(c.worker(), c.wanted) << c.name << " did not reach the worker";
    }
}

TEST(Modconfig, ValuesOutOfRangeChangeNothing)
{
    TemporaryPorts ports;
    Dialog d;
    TModConfigForm& f = d.form;
    // Every call here is just outside what the box or field accepts. For example, there are 9
    // speeds, so index 9 and -1 are refused, and tries of 0 and 11 are refused while 3 and 7 are
    // taken.
    f.SelectSpeed(9);
    f.SelectSpeed(-1);
    f.SelectDataBits(2);
    f.SelectParity(3);
    f.SelectStopBits(2);
    f.SelectCommMode(5);
    f.SetNumberOfTries(0);
    f.SetNumberOfTries(11);
    f.SetResponseTimeout(0);
    f.SetResponseTimeout(10000);
    f.SetRtuTimeout(-1);
    f.SetRtuTimeout(10000);
    f.SetSlaveAddress(0);
    f.SetSlaveAddress(256);
    // Nothing changed, so the defaults remain; the speed index 3 is the "9600" item the first test
    // expects.
    EXPECT_EQ(f.SelectedSpeed(), 3);
    EXPECT_EQ(f.SelectedDataBits(), 0);
    EXPECT_EQ(f.SelectedParity(), 0);
    EXPECT_EQ(f.SelectedStopBits(), 0);
    EXPECT_EQ(f.SelectedCommMode(), 0);
    EXPECT_EQ(f.NumberOfTries(), 3);
    EXPECT_EQ(f.ResponseTimeout(), 500);
    EXPECT_EQ(f.RtuTimeout(), 0);
    EXPECT_EQ(f.SlaveAddress(), 1);
    // Rejected values also never reach the worker.
    EXPECT_EQ(d.thread.NumberOfTries(), 3);
    EXPECT_EQ(d.thread.ResponseTimeout(), 500);

    // Mode 3 is taken first, so the following check shows that 4 really resets the mode to 0.
    f.SelectCommMode(3);
    f.SelectCommMode(4);  // the old tools' fifth mode is the standard one
    EXPECT_EQ(f.SelectedCommMode(), 0);
    // 9999 is set first so that reading 0 afterwards proves 0 was accepted, not just left over.
    f.SetRtuTimeout(9999);
    f.SetRtuTimeout(0);  // 0 means "from the line speed" and is a value of its own
    EXPECT_EQ(f.RtuTimeout(), 0);
}

TEST(Modconfig, NumberFieldsTakeDigitsOnlyAndAnEmptiedFieldKeepsItsValue)
{
    TemporaryPorts ports;
    Dialog d;
    d.form.show();
    QApplication::setActiveWindow(&d.form);  // focus moves only within the active window
    auto* edit = d.get<QLineEdit>("ResponseEdit");
    edit->setFocus();
    edit->selectAll();
    // Letters are dropped as typed, so "7a5x" leaves "75". Each keystroke updates both the form
    // and the worker.
    QTest::keyClicks(edit, "7a5x");
    EXPECT_EQ(edit->text(), "75");
    EXPECT_EQ(d.form.ResponseTimeout(), 75);
    EXPECT_EQ(d.thread.ResponseTimeout(), 75);

    edit->selectAll();
    // Clearing the field leaves its text empty, but the value in use stays 75.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(d.form.ResponseTimeout(), 75) << "an emptied field keeps the position";
    // Moving the focus away from the field puts the value back into it.
    d.get<QPushButton>("CloseButton")->setFocus();
    EXPECT_EQ(edit->text(), "75") << "leaving the field shows the position again";

    // Typed below the range: the value in use is the range's end; leaving shows it.
    edit->setFocus();
    edit->selectAll();
    // "0" is below the range, so the worker receives 1.
    QTest::keyClicks(edit, "0");
    EXPECT_EQ(d.thread.ResponseTimeout(), 1);
    d.get<QPushButton>("CloseButton")->setFocus();
    EXPECT_EQ(edit->text(), "1");

    // The arrows, and the arrow keys in the field, step the value and send it.
    auto* rtu = d.get<QLineEdit>("RTUEdit");
    rtu->setFocus();
    // Up in the RTU field steps 0 to 1 and sends the new value.
    QTest::keyClick(rtu, Qt::Key_Up);
    EXPECT_EQ(rtu->text(), "1");
    EXPECT_EQ(d.thread.RtuTimeout(), 1);
    // Step(+1) moves the retries from 3 to 4, which is the only way to change a read-only field.
    d.get<TUpDown>("RetriesUpDown")->Step(+1);
    EXPECT_EQ(d.get<QLineEdit>("RetriesEdit")->text(), "4");
    EXPECT_EQ(d.thread.NumberOfTries(), 4);

    // The slave address stays in the dialog: typing it sends nothing to the worker.
    auto* address = d.get<QLineEdit>("BusAddressEdit");
    address->setFocus();
    address->selectAll();
    // "2x47" loses the x and becomes 247, a valid address.
    QTest::keyClicks(address, "2x47");
    EXPECT_EQ(address->text(), "247");
    EXPECT_EQ(d.form.SlaveAddress(), 247);

    // Combining: the box and the largest request reach the worker as they are clicked and typed.
    d.form.SetMiscellaneousVisible(true);
    QApplication::processEvents();  // the shown group takes its place in the layout
    auto* combine = d.get<QCheckBox>("CombineCheckBox");
    const QPoint onBox(8, combine->height() / 2);  // the row is wider than the box and its text
    EXPECT_FALSE(combine->isChecked());
    // The click lands on the box itself, so the box toggles and the worker starts combining.
    QTest::mouseClick(combine, Qt::LeftButton, {}, onBox);
    EXPECT_TRUE(d.thread.CombineRegisters());
    auto* largest = d.get<QLineEdit>("LargestRequestEdit");
    EXPECT_EQ(largest->text(), "125");
    largest->setFocus();
    largest->selectAll();
    // selectAll means "16" replaces the default 125.
    QTest::keyClicks(largest, "16");
    EXPECT_EQ(d.thread.LargestRequest(), 16);
    // Appending "0" makes the text 160, and the worker is left with 125.
    QTest::keyClicks(largest, "0");
    EXPECT_EQ(d.thread.LargestRequest(), 125) << "160 is more than a frame carries";
    // The screenshot helper returns the saved file's path, which is empty on failure.
    EXPECT_FALSE(testsupport::saveScreenshot(&d.form, "port-setup-combine").isEmpty());
    // A second click on the box clears it, and the worker stops combining.
    QTest::mouseClick(combine, Qt::LeftButton, {}, onBox);
    EXPECT_FALSE(d.thread.CombineRegisters());
}

// The request settings sit in a group of their own that is always shown: a person reaches them with
// Tab, checks the box with Space and types the largest request, and each reaches the worker.
TEST(Modconfig, RequestSettingsAreShownAndReachedByTheKeyboard)
{
    TemporaryPorts ports;
    Dialog d;
    d.form.show();
    d.form.activateWindow();
    // Keyboard focus and Tab move only within the active window, so the test stops here if the
    // window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.form));
    EXPECT_FALSE(d.form.MiscellaneousVisible());
    EXPECT_TRUE(d.get<QGroupBox>("RequestsBox")->isVisible());
    auto* combine = d.get<QCheckBox>("CombineCheckBox");
    auto* largest = d.get<QLineEdit>("LargestRequestEdit");
    auto* fullTiming = d.get<QCheckBox>("FullTimingCheckBox");
    // Presses Tab from the current focus, at most 40 times. A widget outside the tab chain then
    // fails the assertion instead of looping forever.
    const auto tabTo = [](QWidget* wanted) {
        for (int presses = 0; presses < 40 && QApplication::focusWidget() != wanted; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == wanted;
    };
    ASSERT_TRUE(tabTo(fullTiming));
    // Space toggles the focused box; this box sets the worker's WrittenTiming.
    QTest::keyClick(fullTiming, Qt::Key_Space);
    EXPECT_TRUE(d.thread.WrittenTiming());
    ASSERT_TRUE(tabTo(combine));
    QTest::keyClick(combine, Qt::Key_Space);
    EXPECT_TRUE(d.thread.CombineRegisters());
    ASSERT_TRUE(tabTo(largest));
    // Selecting first makes "32" replace the field's text rather than add to it.
    largest->selectAll();
    QTest::keyClicks(largest, "32");
    EXPECT_EQ(d.thread.LargestRequest(), 32);
    // Its label's mnemonic reaches the field too.
    ASSERT_TRUE(tabTo(combine));
    QTest::keyClick(combine, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), largest);
    EXPECT_FALSE(testsupport::saveScreenshot(&d.form, "port-setup-requests").isEmpty());
}

TEST(Modconfig, ThePortListIsInNumberOrderAndSelectedPortReadsTheNumber)
{
    TemporaryPorts ports;
    // The ports are added out of order (10, 3, 1, 255), so sorting by text would differ from the
    // order expected below.
    for (const int n : {10, 3, 1, 255}) ASSERT_TRUE(ports.add(n));
    Dialog d;
    QStringList ours;
    // Keeps only the no-port item and the ports made here, because the machine's own serial ports
    // may also be listed.
    for (const auto& item : portItems(d.form))
        if (item == TModConfigForm::kNoPortItem || QStringList{"COM1", "COM3", "COM10", "COM255"}.contains(item))
            ours << item;
    EXPECT_EQ(ours, (QStringList{"<< No port selected >>", "COM1", "COM3", "COM10", "COM255"}));
    // The friendly name ends with the device path, followed by the COM name in parentheses.
    EXPECT_TRUE(d.form.FriendlyNameOf("COM10").endsWith("dev/ttyFAKE (COM10)")) << d.form.FriendlyNameOf("COM10").toStdString();

    // The no-port item reads as port 0.
    EXPECT_EQ(d.form.SelectedPort(), 0);
    auto* box = d.get<QComboBox>("ComPortComboBox");
    box->setCurrentIndex(box->findText("COM255"));
    EXPECT_EQ(d.form.SelectedPort(), 255);
    // Clearing the selection with -1 sends the box back to item 0, so the port reads 0 again.
    box->setCurrentIndex(-1);
    EXPECT_EQ(d.form.SelectedPort(), 0);
    EXPECT_EQ(box->currentIndex(), 0);
}

TEST(Modconfig, TheOpenListHintsWhatAPortIs)
{
    TemporaryPorts ports;
    ASSERT_TRUE(ports.add(40));
    Dialog d;
    d.form.show();
    auto* box = d.get<QComboBox>("ComPortComboBox");
    const int item = box->findText("COM40");
    // Greater than 0, because item 0 is always the no-port item.
    ASSERT_GT(item, 0);
    // Each port item carries its friendly name as its tooltip data.
    EXPECT_EQ(box->itemData(item, Qt::ToolTipRole).toString(), d.form.FriendlyNameOf("COM40"));
    box->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 1000));
    // Putting the cursor on the item just before the port means the Down key below lands on the
    // port, as a person would move to it.
    box->view()->setCurrentIndex(box->model()->index(item - 1, 0));
    QTest::keyClick(box->view(), Qt::Key_Down);  // the keyboard reaches the port's item
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), d.form.FriendlyNameOf("COM40"));
    box->hidePopup();
}

TEST(Modconfig, OpensAndReleasesARealLine)
{
    // PtyPeer offers a pseudo-terminal that the dialog lists as COM5 and can really open.
    testsupport::PtyPeer peer(5);
    Dialog d;
    ASSERT_TRUE(portItems(d.form).contains("COM5"));
    // Selecting a port opens it on the worker at once.
    d.form.SelectPort(5);
    EXPECT_TRUE(d.thread.IsPortOpen());
    EXPECT_EQ(d.thread.PortNumber(), 5);
    EXPECT_EQ(statusOf(d.form), "Status: Connected");

    // A port that is not there leaves the selection and opens the selected port again.
    d.form.SelectPort(7);
    EXPECT_EQ(d.form.SelectedPort(), 5);
    EXPECT_EQ(d.thread.PortNumber(), 5);
    EXPECT_TRUE(d.thread.IsPortOpen());

    d.form.ReleaseButtonClick();
    EXPECT_FALSE(d.thread.IsPortOpen());
    EXPECT_EQ(statusOf(d.form), "Status: Not connected");
    // Connect reopens the port that is still selected, COM5.
    d.form.ConnectButtonClick();
    EXPECT_EQ(statusOf(d.form), "Status: Connected");
}

TEST(Modconfig, APortThatWillNotOpenSaysWhy)
{
    TemporaryPorts ports;
    // COM6 is a link whose target does not exist.
    ASSERT_TRUE(ports.addLinkTo(6, ports.path() + "/nowhere"));
    ASSERT_TRUE(ports.add(8));  // a plain file: no terminal
    Dialog d;
    auto* advice = d.get<QLabel>("PortAdviceLabel");
    // COM8 is listed (the file exists) but is no line.
    d.form.SelectPort(8);
    EXPECT_FALSE(d.thread.IsPortOpen());
    EXPECT_EQ(statusOf(d.form), "Status: Not connected");
    // When opening fails, an advice label appears that names the device path.
    EXPECT_FALSE(advice->isHidden());
    EXPECT_TRUE(advice->text().contains("dev/ttyFAKE")) << advice->text().toStdString();
    d.form.ReleaseButtonClick();
    // Releasing the port hides the advice again.
    EXPECT_TRUE(advice->isHidden());
}

TEST(Modconfig, PortsComingAndGoingUpdateTheListAtOnce)
{
    testsupport::PtyPeer peer(2);
    TemporaryPorts ports;  // after the peer: the dialog looks in this folder
    // COM2 in the dialog's folder links to the peer's terminal, so it opens for real.
    ASSERT_TRUE(ports.addLinkTo(2, peer.portsDirectory() + "/COM2"));
    ASSERT_TRUE(ports.add(1));
    Dialog d;
    auto* changed = d.get<QLineEdit>("ComportChanged");

    d.form.SelectPort(1);  // listed; the file behind it never opens
    // The port is added while the dialog is open; qWaitFor polls for up to one second until the
    // list shows it.
    ASSERT_TRUE(ports.add(9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return portItems(d.form).contains("COM9"); }, 1000));
    // The text starts with a space. The field is also tinted with the colour checked on the next
    // line.
    EXPECT_EQ(changed->text(), " Port found: COM9");
    EXPECT_EQ(changed->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(d.form.SelectedPort(), 1) << "the selection stays";

    d.form.SelectPort(2);
    ASSERT_TRUE(d.thread.IsPortOpen());
    // Removing the open port's file must also clear the selection and release the worker.
    ASSERT_TRUE(ports.remove(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portItems(d.form).contains("COM2"); }, 1000));
    EXPECT_EQ(changed->text(), " Port removed: COM2");
    EXPECT_EQ(d.form.SelectedPort(), 0);
    EXPECT_FALSE(d.thread.IsPortOpen()) << "the port that went away is released";
    EXPECT_EQ(statusOf(d.form), "Status: Not connected");
}

TEST(Modconfig, MiscellaneousMakesTheDialogTallerAndHidingItShorter)
{
    TemporaryPorts ports;
    Dialog d;
    d.form.show();
    // The height and the Close button's position are recorded with the group hidden, for
    // comparison below.
    const int without = d.form.height();
    auto* close = d.get<QPushButton>("CloseButton");
    const int closeWithout = close->mapTo(&d.form, QPoint()).y();
    d.form.SetMiscellaneousVisible(true);
    // Letting events run gives the layout a chance to resize the dialog before it is measured.
    QApplication::processEvents();
    const int with = d.form.height();
    EXPECT_GT(with, without);
    EXPECT_GT(close->mapTo(&d.form, QPoint()).y(), closeWithout);
    d.form.SetMiscellaneousVisible(false);
    QApplication::processEvents();
    // Hiding the group brings back exactly the original height.
    EXPECT_EQ(d.form.height(), without);

    d.form.SetAddressVisible(false);
    EXPECT_TRUE(d.get<QLabel>("BusAddressLabel")->isHidden());
    // Either check is enough to show the edit is not shown.
    EXPECT_TRUE(d.get<QLineEdit>("BusAddressEdit")->isHidden() || !d.get<QLineEdit>("BusAddressEdit")->isVisible());
}

TEST(Modconfig, AlwaysOnTopKeepsTheDialogShown)
{
    TemporaryPorts ports;
    Dialog d;
    d.form.show();
    auto* onTop = d.get<QCheckBox>("OnTopCheckBox");
    // Changing window flags on a shown Qt widget hides it, so the visibility checks confirm the
    // dialog is shown again afterwards.
    onTop->setChecked(true);
    EXPECT_TRUE(d.form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(d.form.isVisible());
    onTop->setChecked(false);
    EXPECT_FALSE(d.form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(d.form.isVisible());
}

TEST(Modconfig, OpensCentredOnTheActiveWindowInsideTheScreenAndLeavesTheWindowWhereItIs)
{
    TemporaryPorts ports;
    QWidget main;
    const QRect area = main.screen()->availableGeometry();
    // As wide as the screen, at its left edge: there is no room beside it, only on it.
    main.resize(area.width() - 20, area.height() - 40);
    main.move(area.left(), area.top() + 10);
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    const QPoint mainAt = main.pos();
    TModThread thread;
    // Parenting the form to the main window is what it centres on.
    TModConfigForm form(&main, &thread);
    form.show();
    QApplication::processEvents();
    const QRect placed = form.frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
    // A difference of 1 is allowed because halving odd sizes rounds.
    EXPECT_LE(std::abs(placed.center().x() - main.frameGeometry().center().x()), 1);
    EXPECT_LE(std::abs(placed.center().y() - main.frameGeometry().center().y()), 1);
    // Placing the dialog must not move the main window.
    EXPECT_EQ(main.pos(), mainAt);
    // Any of these three ways of asking shows the Close button got the first focus.
    EXPECT_TRUE(child<QPushButton>(&form, "CloseButton")->hasFocus() ||
                QApplication::focusWidget() == child<QPushButton>(&form, "CloseButton") ||
                form.focusWidget() == child<QPushButton>(&form, "CloseButton"));
}

}  // namespace
