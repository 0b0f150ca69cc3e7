/*
 * Tests the Modbus status strip TModbus: its five panels and their texts, its status light and
 * pictures, the setup dialog it owns and its worker. Transactions run against pseudo-terminal
 * peers whose answers each test chooses. Tests that point the program folder at the source tree
 * clear it straight after loading the pictures. Two tests save screenshots under the build folder.
 */
#include "PortSetupFixture.h"
#include "portsetup/Modbus.h"
#include "portsetup/StatusPanels.h"
#include "platform/ProgramDirectory.h"
#include "support/PtyPeer.h"
#include "support/Screenshot.h"
#include "support/Ser2netPeer.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>
#include <QTest>

#include <cstdint>

using namespace modbus;
using testsupport::child;
using testsupport::Frame;
using testsupport::PtyPeer;
using testsupport::TemporaryPorts;
using testsupport::withCrc;

namespace {

// Answers only function 0x03, with a byte count of 2 and one register value, CRC appended. Any
// other request gets nullopt, which leaves the device silent.
std::optional<Frame> answerOneRegister(const Frame& request, int)
{
    if (request[1] != 0x03) return std::nullopt;
    return withCrc({request[0], 0x03, 0x02, 0x12, 0x34});
}

QColor centrePixel(QWidget* widget)
{
    // grab renders the widget, so this reads what is actually drawn.
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Beside the text, on the panel's background.
QColor edgePixel(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    // x = 1 stays clear of the centred text.
    return image.pixelColor(1, image.height() / 2);
}

TEST(ModbusStrip, FivePanelsWithTheirFirstTexts)
{
    TemporaryPorts ports;
    TModbus strip;
    ASSERT_NE(strip.ModThread(), nullptr);
    ASSERT_NE(strip.ConfigForm(), nullptr);
    // Panels are checked 0 to 4 in order; panel 1 shows "----" while no port is chosen.
    EXPECT_EQ(strip.PanelText(0), "0");
    EXPECT_EQ(strip.PanelText(1), "----");
    EXPECT_EQ(strip.PanelText(2), "0");
    EXPECT_EQ(strip.PanelText(3), "ModMaster: Port not opened");
    EXPECT_EQ(strip.CurrentLight(), Light::Off);

    // With true as second argument the strip has no worker or dialog, and its status panel says
    // so.
    TModbus bare(nullptr, true);
    EXPECT_EQ(bare.ModThread(), nullptr);
    EXPECT_EQ(bare.ConfigForm(), nullptr);
    EXPECT_EQ(bare.GetBusAddress(), 1);
    EXPECT_EQ(bare.PanelText(1), "----");
    EXPECT_EQ(bare.PanelText(3), "ModMaster Not Available");
    EXPECT_EQ(bare.PanelText(4), "Last Result: None");
}

TEST(ModbusStrip, TheStatusPanelShowsItsLongestTextWhole)
{
    TemporaryPorts ports;
    TModbus strip;
    // Five widths, one per panel, with 150 for the status panel.
    strip.SetPanelWidths({19, 50, 40, 150, 50});
    const auto* panel = strip.findChild<QLabel*>("StatusPanel");
    ASSERT_NE(panel, nullptr);
    // The text is compared with the contents rectangle, which lies inside frame and margins.
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance("ModMaster: Port not opened"));
    EXPECT_GE(panel->width(), 150);
}

// A network port's address is far longer than "COM9": the port panel widens to show it whole, and narrows again.
TEST(ModbusStrip, ThePortPanelShowsANetworkPortWhole)
{
    TemporaryPorts ports;
    TModbus strip;
    strip.SetPanelWidths({19, 50, 40, 150, 50});
    auto* panel = child<PortPanel>(&strip, "PortPanel");
    EXPECT_EQ(panel->width(), 50);
    const QString address = QString("tcp://127.0.0.1:%1").arg(testsupport::freeLoopbackPort());
    // AddNetworkPort only chooses the address; UpdateStatusBar then puts it on the panel.
    strip.ConfigForm()->AddNetworkPort(address);  // nothing listens there: chosen, not opened
    strip.UpdateStatusBar();
    ASSERT_EQ(panel->Text(), address);
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(address));
    strip.resize(560, 20);
    QApplication::processEvents();
    testsupport::saveScreenshot(&strip, "modbus-strip-network-port");

    // Removed, the strip follows at once: nothing else would tell it, as the port never connected.
    strip.ConfigForm()->RemoveNetworkPort(address);
    EXPECT_EQ(panel->Text(), "----");
    EXPECT_EQ(panel->width(), 50);
}

TEST(ModbusStrip, AWorkerHandedOverLeavesItsFormerStrip)
{
    TemporaryPorts ports;
    TModbus first;
    TModbus second(nullptr, true);
    TModThread* worker = first.ModThread();
    // Handing the worker over detaches it and its dialog from first, which then shows the text of
    // a strip without a worker.
    second.SetModThread(worker);
    EXPECT_EQ(second.ModThread(), worker);
    ASSERT_NE(second.ConfigForm(), nullptr);
    EXPECT_EQ(first.ModThread(), nullptr);
    EXPECT_EQ(first.ConfigForm(), nullptr);
    EXPECT_EQ(first.PanelText(3), "ModMaster Not Available");
    second.SetModThread(nullptr);  // before `first` ends and takes its worker with it
}

TEST(ModbusStrip, TheLightFollowsStateAndResult)
{
    PtyPeer peer(4);
    TModbus strip;
    strip.SetShowAddress(true);
    // A 150 ms response time-out and a single try keep each failing read well inside the 1000 ms
    // waits.
    strip.SelectProtocol(1);
    strip.SetResponseTimeout(150);
    strip.SetNumberOfTries(1);
    EXPECT_EQ(strip.CurrentLight(), Light::Off);

    strip.SelectPort(4);
    ASSERT_TRUE(strip.ModThread()->IsPortOpen());
    // Panels update through events, so qWaitFor keeps processing them until the text appears or a
    // second passes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.PanelText(1) == QString("COM4"); }, 1000)) << strip.PanelText(1).toStdString();
    EXPECT_EQ(strip.CurrentLight(), Light::Ok) << "open and nothing failed yet";

    peer.setResponder(answerOneRegister);
    std::uint8_t value[2] = {};
    ASSERT_EQ(strip.ModThread()->ReadRegisters(value, 1, 2, 100), TransactionOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.PanelText(4) == QString("Last Result: Success"); }, 1000)) << strip.PanelText(4).toStdString();
    EXPECT_EQ(strip.CurrentLight(), Light::Ok);
    EXPECT_EQ(strip.PanelText(3), "ModMaster: Idle");

    // A silent device: yellow while the master waits, red once it gave up.
    peer.setResponder([](const Frame&, int) { return std::nullopt; });
    Light whileWaiting = Light::Off;
    // The call below waits up to its 150 ms time-out. This timer fires at 60 ms, inside that wait,
    // and samples the light, so events must be handled during the call.
    QTimer::singleShot(60, [&] { whileWaiting = strip.CurrentLight(); });
    EXPECT_EQ(strip.ModThread()->ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_EQ(whileWaiting, Light::Busy);
    EXPECT_EQ(strip.CurrentLight(), Light::Failed);

    // An answer of the wrong length.
    peer.setResponder([](const Frame& request, int) -> std::optional<Frame> {
        // The reply claims four data bytes but carries two, so the read fails and LastResult holds
        // a positive code.
        return withCrc({request[0], 0x03, 0x04, 0x00, 0x01});
    });
    EXPECT_EQ(strip.ModThread()->ReadRegisters(value, 1, 2, 100), TransactionFailed);
    EXPECT_GT(strip.ModThread()->LastResult(), 0);
    EXPECT_EQ(strip.CurrentLight(), Light::Failed);

    // Releasing the port brings the light back to Off.
    strip.ConfigForm()->ReleaseButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.CurrentLight() == Light::Off; }, 1000));
}

TEST(ModbusStrip, DrawsItsPicturesOrACircleInTheLightsColour)
{
    TemporaryPorts ports;
    TModbus strip;
    strip.resize(400, 20);
    auto* light = child<LightPanel>(&strip, "StatusLed");
    // With no pictures, the light is a circle in LightColour of the current state.
    EXPECT_EQ(centrePixel(light), TModbus::LightColour(Light::Off));

    QList<QPixmap> pictures;
    for (const QColor colour : {Qt::blue, Qt::cyan, Qt::magenta, Qt::gray}) {
        QPixmap picture(14, 14);
        picture.fill(colour);
        pictures << picture;
    }
    // Off shows the first picture, so the centre turns blue; an empty list brings back the circle.
    strip.SetImages(pictures);
    EXPECT_EQ(centrePixel(light), QColor(Qt::blue));
    strip.SetImages(pictures.mid(0, 0));
    EXPECT_EQ(centrePixel(light), TModbus::LightColour(Light::Off));

    // Without the light the port panel itself tells: red while no port is open.
    auto* port = child<PortPanel>(&strip, "PortPanel");
    // Width 0 hides the light. The port panel then paints its edge red while no port is open, and
    // its normal button colour once the light is back.
    strip.SetPanelWidths({0, 50, 40, 150, 50});
    EXPECT_EQ(edgePixel(port), QColor(Qt::red));
    strip.SetPanelWidths({19, 50, 40, 150, 50});
    EXPECT_EQ(edgePixel(port), port->palette().color(QPalette::Button));

    // The program's own pictures, from the source tree: a set of four, the busy one yellowish.
    platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR);
    const QList<QPixmap> own = TModbus::LoadLightImages();
    platform::setProgramDirectory("");
    ASSERT_EQ(own.size(), 4);
    // Index 2 is the busy picture; a pixel near its middle must be strong in red and green and
    // weak in blue.
    const QColor busy = own[2].toImage().pixelColor(7, 8);
    EXPECT_GT(busy.red(), 150);
    EXPECT_GT(busy.green(), 120);
    EXPECT_LT(busy.blue(), 80);
}

TEST(ModbusStrip, TheSetupCommandShowsOneDialogAndBringsItBack)
{
    TemporaryPorts ports;
    QMainWindow window;
    auto* strip = new TModbus(&window);
    window.setStatusBar(strip);
    window.show();
    // The first click creates and shows the dialog; the second must restore the minimized one
    // rather than make another.
    strip->ModbusSetupClick();
    TModConfigForm* form = strip->ConfigForm();
    ASSERT_TRUE(form->isVisible());
    form->showMinimized();
    strip->ModbusSetupClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(window.findChildren<TModConfigForm*>().size(), 1);
    child<QPushButton>(form, "CloseButton")->click();
    EXPECT_FALSE(form->isVisible());
}

TEST(ModbusStrip, AutoPortOpensTheFirstPresentPortThatOpens)
{
    PtyPeer peer(3);
    TemporaryPorts ports;
    // The dangling link keeps 1 from being present, and 2 is present but does not open as a serial
    // line, so the first port that opens is 3.
    ASSERT_TRUE(ports.addLinkTo(1, ports.path() + "/unplugged"));  // hides the machine's own COM1
    ASSERT_TRUE(ports.add(2));                                     // present, but no serial line
    ASSERT_TRUE(ports.addLinkTo(3, peer.portsDirectory() + "/COM3"));
    TModbus strip;
    strip.SetAutoPort(true);
    // Checked straight after SetAutoPort, without waiting for events, so turning it on opens the
    // port at once.
    EXPECT_TRUE(strip.ModThread()->IsPortOpen());
    EXPECT_EQ(strip.ModThread()->PortNumber(), 3);
    EXPECT_EQ(strip.SelectedPort(), 3) << "the dialog shows the port opened";
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.PanelText(1) == QString("COM3"); }, 1000)) << strip.PanelText(1).toStdString();
}

TEST(ModbusStrip, TheControllerDrivesItThroughTheLink)
{
    TemporaryPorts ports;
    TModbus strip;
    // The strip is used through its ModbusLink base, as a controller would use it.
    ModbusLink& link = strip;
    link.SelectSpeed(8);
    link.SelectParity(1);
    link.SetRtuTimeout(20);
    // Address 0 is refused, so the 42 set next is the one read back.
    link.SetBusAddress(0);  // ignored
    link.SetBusAddress(42);
    EXPECT_EQ(link.SelectedSpeed(), 8);
    EXPECT_EQ(strip.ModThread()->SpeedIndex(), 8);
    EXPECT_EQ(strip.ModThread()->ParityIndex(), 1);
    EXPECT_EQ(strip.ModThread()->RtuTimeout(), 20);
    EXPECT_EQ(link.GetBusAddress(), 42);
    EXPECT_EQ(link.SlaveAddress(), 42);
    EXPECT_EQ(link.ModThread(), strip.ModThread());
}

TEST(ModbusStrip, PicturesForAPersonToLookAt)
{
    PtyPeer peer(3);
    TModbus strip;
    strip.SetShowAddress(true);
    strip.SetShowMiscellaneous(true);
    platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR);
    strip.SetImages(TModbus::LoadLightImages());
    platform::setProgramDirectory("");
    strip.SetPanelWidths({19, 50, 40, 150, 50});
    strip.resize(560, 20);
    strip.SelectProtocol(1);
    strip.SelectPort(3);
    peer.setResponder(answerOneRegister);
    std::uint8_t value[2] = {};
    strip.ModThread()->ReadRegisters(value, 1, 2, 100);
    QApplication::processEvents();

    // The pictures land in a screenshots subfolder of the build folder.
    const QString folder = QString(SETWRIGHT_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    strip.ConfigForm()->show();
    QApplication::processEvents();
    EXPECT_TRUE(strip.ConfigForm()->grab().save(folder + "/port-setup.png"));
    EXPECT_TRUE(strip.grab().save(folder + "/modbus-strip.png"));

    // The four lights side by side, at twice their size.
    const QList<QPixmap>& lights = strip.Images();
    // One 40-pixel cell per light, each drawn at 28 by 28 with 6 pixels on either side and 4 above
    // and below.
    QPixmap sheet(4 * 40, 36);
    sheet.fill(strip.palette().color(QPalette::Window));
    {
        QPainter painter(&sheet);
        for (int i = 0; i < lights.size(); ++i)
            painter.drawPixmap(QRect(i * 40 + 6, 4, 28, 28), lights[i]);
    }
    EXPECT_TRUE(sheet.save(folder + "/modbus-lights.png"));
}

}  // namespace
