// The Port Setup dialog with serial device servers: adding one by typing, its
// place beside the COM ports, its refusal in words, and the settings file.
#include "PortSetupFixture.h"
#include "portsetup/Modbus.h"
#include "portsetup/NetworkPortDialog.h"
#include "portsetup/StatusPanels.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/Ser2netPeer.h"
#include "support/SimProcess.h"

#include <QCheckBox>
#include <QApplication>
#include <QTest>

using namespace modbus;
using testsupport::child;
using testsupport::portItems;
using testsupport::statusOf;
using testsupport::TemporaryPorts;

namespace {

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) QTest::keyClick(widget, c.toLatin1());
}

// Opens "Add network port…" by a click and returns the dialog it showed.
NetworkPortDialog* openAddDialog(TModConfigForm& form)
{
    QTest::mouseClick(child<QPushButton>(&form, "AddNetworkPortButton"), Qt::LeftButton);
    auto* dialog = form.findChild<NetworkPortDialog*>();
    if (dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
}

}  // namespace

TEST(NetworkPortSetup, ANetworkPortIsAddedByTypingListedAndConnected)
{
    TemporaryPorts ports;
    ports.add(4);
    simtest::SimProcess sim({"--library", simtest::shippedLibrary(), "--tcp", "0"});
    ASSERT_TRUE(sim.started()) << sim.errors();
    const QString address = QString::fromStdString(sim.port());
    const QString tcpPort = address.mid(address.lastIndexOf(':') + 1);

    TModThread thread;
    TModConfigForm form(nullptr, &thread);
    form.SelectProtocol(1);  // the simulator's RTU
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    NetworkPortDialog* dialog = openAddDialog(form);
    ASSERT_NE(dialog, nullptr);
    auto* ok = child<QPushButton>(dialog, "OkButton");
    auto* host = child<QLineEdit>(dialog, "HostEdit");
    EXPECT_FALSE(ok->isEnabled());

    // The focus moves as a person moves it: click into the host, Tab on to the port.
    QTest::mouseClick(host, Qt::LeftButton);
    typeText(QApplication::focusWidget(), "127.0.0.1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, "TcpPortEdit"));
    typeText(QApplication::focusWidget(), "0");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(child<QLabel>(dialog, "TcpPortProblem")->text(), "The port number must be 1 to 65535");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    typeText(QApplication::focusWidget(), tcpPort);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(child<QLabel>(dialog, "ProblemLabel")->isHidden());
    testsupport::saveScreenshot(dialog, "network-port-dialog");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // Beside the COM ports, chosen and connected.
    QTRY_VERIFY_WITH_TIMEOUT(thread.IsPortOpen(), 5000);
    EXPECT_EQ(portItems(form), (QStringList{TModConfigForm::kNoPortItem, "COM4", address}));
    EXPECT_EQ(form.SelectedPortText(), address);
    EXPECT_EQ(form.NetworkPorts(), QStringList{address});
    EXPECT_TRUE(thread.IsNetworkLine());
    EXPECT_EQ(statusOf(form), "Status: Connected");
    EXPECT_EQ(child<QLabel>(&form, "ComPortDescription")->text(), "Serial device server, raw TCP");
    testsupport::saveScreenshot(&form, "port-setup-network");
    std::uint8_t value[4];
    EXPECT_EQ(thread.ReadRegisters(value, 1, 4, 165), TransactionOk);
}

// "Lock settings" keeps the program from changing the line; a port the user adds is the user's choice.
TEST(NetworkPortSetup, APortTheUserAddsIsTakenWhileTheSettingsAreLocked)
{
    TemporaryPorts ports;
    TModThread thread;
    TModConfigForm form(nullptr, &thread);
    auto* lock = child<QCheckBox>(&form, "LockCheckBox");
    lock->setFocus();
    QTest::keyClick(lock, Qt::Key_Space);
    ASSERT_TRUE(lock->isChecked());
    const QString address = "tcp://127.0.0.1:" + QString::number(testsupport::freeLoopbackPort());
    form.AddNetworkPort(address);
    EXPECT_EQ(form.NetworkPorts(), QStringList{address});
    EXPECT_EQ(form.SelectedPortText(), address);
}

TEST(NetworkPortSetup, ARefusedConnectionIsSaidInTheDialog)
{
    TemporaryPorts ports;
    TModThread thread;
    TModConfigForm form(nullptr, &thread);
    const QString address = "rfc2217://127.0.0.1:" + QString::number(testsupport::freeLoopbackPort());
    form.AddNetworkPort(address);
    EXPECT_FALSE(thread.IsPortOpen());
    EXPECT_EQ(statusOf(form), "Status: Not connected");
    EXPECT_EQ(child<QLabel>(&form, "PortAdviceLabel")->text(),
              "Unable to connect to " + address + ": Connection refused.");
    // Still listed, ready for Connect once the server is there.
    EXPECT_EQ(form.SelectedPortText(), address);
}

// The settings file keeps the network ports and the one in use; a file of serial ports only stays as it was.
TEST(NetworkPortSetup, TheSettingsFileKeepsTheNetworkPorts)
{
    TemporaryPorts ports;
    testsupport::TempDir dir;
    const std::string path = dir.file("setwright.ini");
    simtest::SimProcess sim({"--library", simtest::shippedLibrary(), "--tcp", "0"});
    ASSERT_TRUE(sim.started()) << sim.errors();
    const QString inUse = QString::fromStdString(sim.port());
    const QString other = "rfc2217://[::1]:2217";
    {
        TModbus first;
        first.ConfigForm()->AddNetworkPort(other);
        first.ConfigForm()->AddNetworkPort(inUse);
        ASSERT_TRUE(first.ModThread()->IsPortOpen());
        ASSERT_TRUE(first.SavePortSettings(path));
    }
    const std::string saved = dir.read("setwright.ini");
    EXPECT_NE(saved.find("\r\nPort=" + inUse.toStdString() + "\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nNetworkPorts=" + other.toStdString() + ";" + inUse.toStdString() + "\r\n"),
              std::string::npos)
        << saved;

    TModbus again;
    again.LoadPortSettings(path);
    EXPECT_EQ(again.ConfigForm()->NetworkPorts(), (QStringList{other, inUse}));
    EXPECT_TRUE(again.ModThread()->IsPortOpen());
    EXPECT_EQ(again.ConfigForm()->SelectedPortText(), inUse);

    // A hand-edited list: what is no network port is dropped, the rest kept once.
    dir.write("edited.ini", "[Modbus]\nNetworkPorts=tcp://10.0.0.7:4001;COM3;;TCP://10.0.0.7:4001;tcp://x\n");
    TModbus edited;
    edited.LoadPortSettings(dir.file("edited.ini"));
    EXPECT_EQ(edited.ConfigForm()->NetworkPorts(), QStringList{"tcp://10.0.0.7:4001"});
}

namespace {

// Presses Tab until `target` has the focus, as a person would; false when it never comes.
bool tabTo(QWidget* target)
{
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

}  // namespace

// Forgetting a network port by keyboard: only a network port can go, the user is asked first, one in use is
// released, the others keep their numbers, and the settings file then lists only those left.
TEST(NetworkPortSetup, ANetworkPortIsRemovedByKeyboardAndTheOthersKeepTheirNumbers)
{
    TemporaryPorts ports;
    ports.add(4);
    testsupport::TempDir dir;
    testsupport::ScriptedMessages messages;
    simtest::SimProcess sim({"--library", simtest::shippedLibrary(), "--tcp", "0"});
    ASSERT_TRUE(sim.started()) << sim.errors();
    const std::string first = "tcp://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    const std::string inUse = sim.port();
    const std::string last = "rfc2217://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort());
    const auto settings = [&](const std::string& port, const std::string& networkPorts) {
        return "[Window]\r\nLeft=10\r\n[Modbus]\r\nPort=" + port +
               "\r\nProtocol=RTU\r\nSpeed=9600\r\nDatabits=8 bits\r\nParity=None\r\nStopbits=1 bit\r\nRetries=3\r\n"
               "TimeOut=500\r\nRTUTimeOut=0\r\nSlaveAddress=1\r\nFullTurnaround=No\r\nCombineRegisters=No\r\n"
               "LargestRequest=125\r\nNetworkPorts=" +
               networkPorts + "\r\nLater=kept\r\n[Other]\r\nKey=value\r\n";
    };
    const std::string path = dir.write("setwright.ini", settings(inUse, first + ";" + inUse + ";" + last));

    TModbus strip;
    strip.LoadPortSettings(path);
    TModConfigForm& form = *strip.ConfigForm();
    TModThread& thread = *strip.ModThread();
    ASSERT_TRUE(thread.IsPortOpen());
    const int firstNumber = platform::networkPortNumber(first);
    const int inUseNumber = platform::networkPortNumber(inUse);
    const int lastNumber = platform::networkPortNumber(last);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    auto* list = child<QComboBox>(&form, "ComPortComboBox");
    auto* remove = child<QPushButton>(&form, "RemoveNetworkPortButton");
    EXPECT_EQ(remove->accessibleName(), "Remove network port");
    EXPECT_TRUE(remove->isEnabled());  // the port in use is a network port

    // Down to the last network port, which refuses the connection; then to the button, where No keeps it.
    ASSERT_TRUE(tabTo(list));
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(form.SelectedPortText().toStdString(), last);
    EXPECT_FALSE(thread.IsPortOpen());
    ASSERT_TRUE(tabTo(remove));
    messages.answerWith({platform::MessageAnswer::No, platform::MessageAnswer::Yes, platform::MessageAnswer::Yes});
    QTest::keyClick(remove, Qt::Key_Space);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Remove the network port " + last +
                                            " from the list?\n\nIt is in use: the connection is closed and no "
                                            "port is selected.");
    EXPECT_EQ(portItems(form).size(), 5);
    QTest::keyClick(remove, Qt::Key_Space);
    EXPECT_EQ(portItems(form), (QStringList{TModConfigForm::kNoPortItem, "COM4", QString::fromStdString(first),
                                            QString::fromStdString(inUse)}));
    EXPECT_EQ(form.SelectedPortText(), TModConfigForm::kNoPortItem);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), list);

    // A COM port cannot be removed; the network port in use can, and is let go.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(form.SelectedPortText(), "COM4");
    EXPECT_FALSE(remove->isEnabled());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(form.SelectedPortText().toStdString(), inUse);
    QTRY_VERIFY_WITH_TIMEOUT(thread.IsPortOpen(), 5000);
    ASSERT_TRUE(tabTo(remove));
    QTest::keyClick(remove, Qt::Key_Space);
    EXPECT_FALSE(thread.IsPortOpen());
    EXPECT_EQ(statusOf(form), "Status: Not connected");
    EXPECT_EQ(form.SelectedPortText(), TModConfigForm::kNoPortItem);
    EXPECT_EQ(form.NetworkPorts(), QStringList{QString::fromStdString(first)});
    // The strip no longer names it, at once and once the line's own news has come.
    auto* panel = child<PortPanel>(&strip, "PortPanel");
    EXPECT_EQ(panel->Text(), "----");
    QApplication::processEvents();
    EXPECT_EQ(panel->Text(), "----");
    testsupport::saveScreenshot(&form, "port-setup-network-removed");

    // Numbers are never handed out again: the port left keeps its own, a removed one comes back with its own.
    EXPECT_EQ(platform::networkPortNumber(first), firstNumber);
    EXPECT_EQ(platform::portDisplayName(inUseNumber), inUse);
    form.AddNetworkPort(QString::fromStdString(last));
    EXPECT_EQ(thread.PortNumber(), lastNumber);
    form.RemoveNetworkPort(QString::fromStdString(last));

    // With no port selected the file names COM1, as it always has; only the two keys changed.
    ASSERT_TRUE(strip.SavePortSettings(path));
    EXPECT_EQ(dir.read("setwright.ini"), settings("COM1", first));
}

// A TCP port number out of range greys OK and says why beside the field, as typed; the reason goes
// once the number is one, and a screen reader hears it with the field.
TEST(NetworkPortSetup, APortNumberOutOfRangeSaysWhyBesideTheField)
{
    TemporaryPorts ports;
    TModThread thread;
    TModConfigForm form(nullptr, &thread);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    NetworkPortDialog* dialog = openAddDialog(form);
    ASSERT_NE(dialog, nullptr);
    auto* ok = child<QPushButton>(dialog, "OkButton");
    auto* portEdit = child<QLineEdit>(dialog, "TcpPortEdit");
    auto* why = child<QLabel>(dialog, "TcpPortProblem");
    QTest::mouseClick(child<QLineEdit>(dialog, "HostEdit"), Qt::LeftButton);
    typeText(QApplication::focusWidget(), "192.0.2.7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), portEdit);
    typeText(portEdit, "70000");
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), "The port number must be 1 to 65535");
    EXPECT_FALSE(child<QLabel>(dialog, "ProblemLabel")->isVisible()) << "said once, beside the field";
    // Beside the field: on its line, to its right.
    const QRect field(portEdit->mapTo(dialog, QPoint()), portEdit->size());
    const QRect reason(why->mapTo(dialog, QPoint()), why->size());
    EXPECT_GE(reason.left(), field.right());
    EXPECT_TRUE(field.top() <= reason.center().y() && reason.center().y() <= field.bottom());
    EXPECT_EQ(portEdit->accessibleDescription(), why->text());
    testsupport::saveScreenshot(dialog, "network-port-out-of-range");
    QTest::keyClick(portEdit, Qt::Key_Backspace);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(why->isVisible());
    dialog->reject();
}
