// "Scan for devices" against a simulated instrument hidden at an address, speed
// or framing of its own on a pseudo-terminal: what the window finds, how it
// shows the scan going, Cancel half-way, and a bus where nothing answers.
#include "PortSetupFixture.h"
#include "modbus/PortSettingsFile.h"
#include "portsetup/Modbus.h"
#include "portsetup/ScanWindow.h"
#include "support/Screenshot.h"
#include "support/SimProcess.h"

#include <QCheckBox>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using testsupport::child;

namespace {

// The port strip of the program on COM9, with the simulator behind it.
class ScanBench {
public:
    explicit ScanBench(std::vector<std::string> simArgs, int tries = 1, int timeoutMs = 100)
    {
        std::vector<std::string> args{"--model", "S482-P", "--serial", "4711", "--library", simtest::shippedLibrary(),
                                      "--link", ports.entry(9)};
        args.insert(args.end(), simArgs.begin(), simArgs.end());
        sim = std::make_unique<simtest::SimProcess>(args);
        // COM9 came after the strip listed the ports.
        strip.ConfigForm()->RefreshPortList();
        strip.SelectProtocol(modbus::ProtocolRtu);
        strip.SetNumberOfTries(tries);
        strip.SetResponseTimeout(timeoutMs);
        strip.SelectPort(9);
    }
    ~ScanBench() { delete window; }

    bool ready() const { return sim->started() && strip.ModThread()->IsPortOpen(); }

    portsetup::ScanWindow& open()
    {
        window = portsetup::showScanWindow(nullptr, strip);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // The range typed in as a person types it: the old number selected and replaced.
    void typeRange(int first, int last)
    {
        for (auto [name, value] : {std::pair{"FirstAddressSpin", first}, std::pair{"LastAddressSpin", last}}) {
            auto* spin = child<QSpinBox>(window, name);
            QTest::mouseClick(spin, Qt::LeftButton);
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, QString::number(value));
            QTest::keyClick(spin, Qt::Key_Tab);
        }
    }

    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton); }

    QStringList rows() const
    {
        QStringList found;
        auto* list = child<QTreeWidget>(window, "FoundList");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
            found << cells.join(" | ");
        }
        return found;
    }
    QString label(const char* name) const { return child<QLabel>(window, name)->text(); }

    testsupport::TemporaryPorts ports;
    std::unique_ptr<simtest::SimProcess> sim;
    modbus::TModbus strip;
    QPointer<portsetup::ScanWindow> window;
};

// Runs `each` every few milliseconds while a click runs the scan: the scan's waits for answers process the
// timer as they would a person's clicks.
class WhileScanning {
public:
    explicit WhileScanning(std::function<void()> each)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, each);
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace

TEST(ScanWindow, FindsAnInstrumentHiddenAtItsOwnAddressSpeedOrFraming)
{
    struct Case {
        const char* what;
        std::vector<std::string> simArgs;
        int first, last;
        const char* option;  // the check box the case needs
        const char* row;     // address | model | serial | firmware | line
        const char* stepSeen;
    };
    const Case cases[] = {
        {"address 7 at 19200 bit/s", {"--address", "7", "--speed", "19200", "--firmware", "030702"}, 6, 8,
         "OtherSpeedsCheckBox", "7 | S482-P | 0004711 | 03:07:02 | 19200 8N1 RTU", "address 8 at 2400 8N1 RTU"},
        {"address 3 in ASCII", {"--address", "3", "--protocol", "ascii", "--firmware", "030702"}, 2, 3,
         "BothFramingsCheckBox", "3 | S482-P | 0004711 | 03:07:02 | 9600 8N1 ASCII", "address 2 at 9600 8N1 ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanBench bench(c.simArgs);
        ASSERT_TRUE(bench.ready()) << bench.sim->errors();
        const modbus::PortSettings before = bench.strip.settings();
        portsetup::ScanWindow& window = bench.open();
        bench.typeRange(c.first, c.last);
        // On its box: a check box takes clicks on the box and its words, not the empty width beside them.
        auto* option = child<QCheckBox>(&window, c.option);
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        ASSERT_TRUE(option->isChecked());

        QStringList steps;
        int largestProgress = 0;
        {
            WhileScanning watch([&] {
                const QString step = bench.label("StepLabel");
                if (steps.isEmpty() || steps.back() != step) steps << step;
                largestProgress = std::max(largestProgress, child<QProgressBar>(&window, "ScanProgress")->value());
            });
            bench.click("StartButton");
        }
        ASSERT_FALSE(window.scanning());
        EXPECT_EQ(bench.rows(), QStringList{c.row});
        EXPECT_EQ(bench.label("ResultLabel"), "1 device found. Choose one and press “Use and connect”.");
        EXPECT_EQ(bench.label("StepLabel"), "Scan finished.");
        // The scan showed where it was while it ran, and the bar moved.
        EXPECT_TRUE(steps.filter(QString("Trying ") + c.stepSeen).size() == 1) << steps.join("\n").toStdString();
        EXPECT_GT(largestProgress, 0);
        // Found is not used: the port is set as before.
        EXPECT_EQ(bench.strip.settings(), before);
        testsupport::saveScreenshot(&window, QString("scan-found-") + (c.option[0] == 'O' ? "speed" : "framing"));
    }
}

TEST(ScanWindow, CancelHalfWayEndsTheProbeUnderWayAndThePortStillAnswers)
{
    // Three tries of 300 ms: an address that is silent keeps a probe waiting long enough to be cancelled in it.
    ScanBench bench({"--address", "7"}, 3, 300);
    ASSERT_TRUE(bench.ready()) << bench.sim->errors();
    portsetup::ScanWindow& window = bench.open();
    bench.typeRange(1, 20);
    {
        bool cancelled = false;
        WhileScanning watch([&] {
            if (cancelled || !bench.label("StepLabel").startsWith("Trying address 3 ")) return;
            cancelled = true;
            testsupport::saveScreenshot(&window, "scan-running");
            bench.click("CancelButton");
        });
        bench.click("StartButton");
        ASSERT_TRUE(cancelled);
    }
    EXPECT_FALSE(window.scanning());
    EXPECT_EQ(bench.label("StepLabel"), "Scan cancelled.");
    EXPECT_EQ(bench.label("ResultLabel"), "Scan cancelled before any device answered.");
    // The probe of address 3 ended in its first try, and no other address was asked.
    modbus::TModThread& master = *bench.strip.ModThread();
    EXPECT_EQ(master.LastResult(), modbus::ResultAborted);
    EXPECT_LE(std::stoi(master.TriesText()), 1);
    EXPECT_LT(child<QProgressBar>(&window, "ScanProgress")->value(), 3);
    EXPECT_TRUE(bench.rows().isEmpty());

    // The port is usable at once: the next scan finds the instrument.
    bench.typeRange(7, 7);
    bench.click("StartButton");
    ASSERT_EQ(bench.rows().size(), 1);
    EXPECT_TRUE(bench.rows().front().startsWith("7 | S482-P | 0004711"));
}

TEST(ScanWindow, NothingAnsweringIsSaidWithWhatWasTriedAndWhatToCheck)
{
    ScanBench bench({"--address", "9"});
    ASSERT_TRUE(bench.ready()) << bench.sim->errors();
    portsetup::ScanWindow& window = bench.open();
    bench.typeRange(1, 2);
    bench.click("StartButton");
    EXPECT_TRUE(bench.rows().isEmpty());
    const QString said = bench.label("ResultLabel");
    EXPECT_TRUE(said.startsWith("No device found.")) << said.toStdString();
    for (const char* part : {"Port: COM9", "addresses 1-2, 9600 8N1 RTU, Standard mode", "cable",
                             "“Also try the other speeds” tries every speed", "“Try both framings”", "USB adapter"})
        EXPECT_TRUE(said.contains(part)) << part << " in " << said.toStdString();
    EXPECT_EQ(bench.label("StepLabel"), "Scan finished.");
    EXPECT_FALSE(child<QPushButton>(&window, "UseButton")->isEnabled());
    // Enter scans again rather than using nothing.
    EXPECT_TRUE(child<QPushButton>(&window, "StartButton")->isDefault());
    testsupport::saveScreenshot(&window, "scan-nothing-found");
}
