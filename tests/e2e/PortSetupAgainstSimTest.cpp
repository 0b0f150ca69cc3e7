// The Port Setup dialog and the status strip with the simulated instrument
// linked into the ports folder, as a field engineer meets them: the port is
// listed, opens, a read turns the light green, the port goes away with its link
// or with the instrument, and the settings come back after a restart.
#include "modbus/DeviceRegisters.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "modbus/Modthread.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <unistd.h>

using namespace modbus;

namespace {

struct LinkedSimulator {
    LinkedSimulator()
    {
        ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1);
        sim = std::make_unique<simtest::SimProcess>(std::vector<std::string>{
            "--model", "S482-P", "--version", "030700", "--serial", "12345", "--model-code", "482", "--protocol",
            "rtu", "--library", simtest::shippedLibrary(), "--link", ports.file("COM9")});
    }
    ~LinkedSimulator() { ::unsetenv("SETWRIGHT_PORTS_DIR"); }

    testsupport::TempDir ports;
    std::unique_ptr<simtest::SimProcess> sim;
};

QStringList listed(TModConfigForm* form)
{
    auto* box = form->findChild<QComboBox*>("ComPortComboBox");
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

QString status(TModConfigForm* form) { return form->findChild<QLabel*>("StatusLabel")->text(); }

std::uint32_t readSerial(TModbus& strip)
{
    std::uint32_t serial = 0;
    EXPECT_EQ(strip.ModThread()->ReadRegisters(reinterpret_cast<std::uint8_t*>(&serial),
                                               static_cast<std::uint8_t>(strip.GetBusAddress()), 4,
                                               reg::SerialNumber),
              TransactionOk)
        << strip.ModThread()->TrafficLog();
    return serial;
}

TEST(PortSetupAgainstSim, ListOpenReadUnplugAndRestart)
{
    LinkedSimulator linked;
    ASSERT_TRUE(linked.sim->started()) << linked.sim->errors();
    testsupport::TempDir home;
    const std::string settings = home.file("setwright.ini");
    {
        TModbus strip;
        strip.SetShowAddress(true);
        TModConfigForm* form = strip.ConfigForm();
        ASSERT_TRUE(listed(form).contains("COM9"));
        EXPECT_TRUE(form->FriendlyNameOf("COM9").contains("/dev/pts/")) << form->FriendlyNameOf("COM9").toStdString();

        strip.SelectProtocol(1);
        strip.SelectPort(9);
        EXPECT_EQ(status(form), "Status: Connected");
        EXPECT_EQ(readSerial(strip), 12345u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip.PanelText(1) == QString("COM9"); }, 1000)) << strip.PanelText(1).toStdString();
        EXPECT_EQ(strip.CurrentLight(), Light::Ok);
        ASSERT_TRUE(strip.SavePortSettings(settings));

        // Removing the link takes the port from the list within a second and lets it go.
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(::unlink(linked.ports.file("COM9").c_str()), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !listed(form).contains("COM9"); }, 1000));
        const qint64 gone = clock.elapsed();
        EXPECT_FALSE(strip.ModThread()->IsPortOpen());
        EXPECT_EQ(status(form), "Status: Not connected");
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip.CurrentLight() == Light::Off; }, 1000));
        std::printf("[ measured ] unlinked port left the list after %lld ms\n", static_cast<long long>(gone));
    }

    // The link comes back; a new component reads the settings and opens COM9 again.
    const std::string device = linked.sim->port();
    ASSERT_EQ(::symlink(device.c_str(), linked.ports.file("COM9").c_str()), 0);
    TModbus restarted;
    restarted.SetShowAddress(true);
    restarted.LoadPortSettings(settings);
    EXPECT_EQ(restarted.ModThread()->PortNumber(), 9);
    EXPECT_EQ(restarted.SelectedProtocol(), 1);
    EXPECT_EQ(status(restarted.ConfigForm()), "Status: Connected");
    EXPECT_EQ(readSerial(restarted), 12345u);
}

TEST(PortSetupAgainstSim, AnInstrumentThatGoesAwayIsReleased)
{
    LinkedSimulator linked;
    ASSERT_TRUE(linked.sim->started()) << linked.sim->errors();
    TModbus strip;
    strip.SelectProtocol(1);
    strip.SelectPort(9);
    ASSERT_EQ(readSerial(strip), 12345u);

    // The simulator ends: its terminal and its link go with it, as an unplugged adapter does.
    linked.sim->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed(strip.ConfigForm()).contains("COM9"); }, 1000));
    EXPECT_FALSE(strip.ModThread()->IsPortOpen());
    EXPECT_EQ(strip.ConfigForm()->findChild<QLineEdit*>("ComportChanged")->text(), " Port removed: COM9");
}

}  // namespace
