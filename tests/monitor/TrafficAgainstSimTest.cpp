// What the monitor's records say about real traffic with a simulated
// instrument: one row per transaction of a full read with its registers,
// bytes and parameter names; the master's words for a time-out, a spoilt
// checksum and an exception; ASCII frames in their own characters; bytes
// that come outside any transaction.
#include "platform/NetworkPorts.h"
#include "controller/TransferFixture.h"
#include "controller/TrafficNote.h"
#include "modbus/DeviceRegisters.h"
#include "modbus/Modthread.h"
#include "monitor/TrafficLog.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using modbus::TrafficColumnText;

// Builds the expected request column by running the same request builder and formatter. Trailing
// spaces are dropped so the exact comparison with the column text holds.
std::string requestText(int protocol, std::uint8_t slave, std::uint16_t reg, int size)
{
    modbus::Bytes frame;
    modbus::BuildReadRequest(protocol, modbus::ModeStandard, slave, reg, size, 0, frame);
    std::string text = modbus::FrameText(protocol, frame.data(), frame.size());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A text moves its whole size; a number the bytes of its storage.
int bytesMoved(const Parameter& p) { return p.isText() ? p.getSize() : static_cast<int>(p.transferSize()); }

// Flushes first, so records still in the queue reach the model; the copies keep the model's row
// order.
std::vector<modbus::TrafficRecord> rowsOf(monitor::TrafficLog& log)
{
    log.flush();
    std::vector<modbus::TrafficRecord> rows;
    for (int row = 0; row < log.model()->rowCount(); ++row) rows.push_back(log.model()->record(row));
    return rows;
}

// Attaches the log's queue to the master for the object's lifetime. The constructor body runs
// after `log` exists, and the destructor body detaches before `log` is destroyed, so the master
// never holds a queue that is gone.
struct AttachedLog {
    explicit AttachedLog(modbus::TModThread& master) : master(master) { master.SetTrafficQueue(log.queue()); }
    ~AttachedLog() { master.SetTrafficQueue(nullptr); }
    modbus::TModThread& master;
    monitor::TrafficLog log;
};

}  // namespace

TEST(TrafficAgainstSim, FullReadFillsOneRowPerTransactionWithItsRegistersBytesAndParameter)
{
    transfertest::TransferSetUp setUp;
    setUp.start();
    // Attached after `start()`, so only traffic from the read below is recorded.
    AttachedLog attached(*setUp.bench.link.ModThread());
    DataController& controller = setUp.controller();
    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, false));
    const auto rows = rowsOf(attached.log);
    // Every row names the port it went over.
    const std::string port = platform::portDisplayName(setUp.bench.link.ModThread()->PortNumber());
    ASSERT_FALSE(port.empty());

    // Rows grouped by first register; a register touched more than once gives a list longer than
    // one.
    std::map<int, std::vector<const modbus::TrafficRecord*>> byRegister;
    for (const auto& row : rows) byRegister[row.firstRegister].push_back(&row);
    int expected = 0;
    for (const Parameter* p : controller.parameters) {
        // Parameters at address 0 and PULSEFREQ are skipped and left out of `expected`, so they
        // add nothing to the row total checked below.
        if (p->getAddress() == 0 || p->getName() == "PULSEFREQ") continue;
        SCOPED_TRACE(p->getName());
        ++expected;
        ASSERT_EQ(byRegister[p->getAddress()].size(), 1u);
        const modbus::TrafficRecord& row = *byRegister[p->getAddress()].front();
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnFunction), "Read registers");
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnSlave), "1");
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnCount), std::to_string(modbus::RegisterCount(bytesMoved(*p))));
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnRequest),
                  requestText(modbus::ProtocolRtu, 1, static_cast<std::uint16_t>(p->getAddress()), bytesMoved(*p)));
        // Slave, function and a byte count of the registers asked for open the answer.
        char head[16];
        // The answer's byte count is two per register: for 2 registers the expected opening is "01
        // 03 04 ". `rfind(head, 0) == 0` is a prefix test.
        std::snprintf(head, sizeof head, "01 03 %02X ", 2 * modbus::RegisterCount(bytesMoved(*p)));
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnAnswer).rfind(head, 0), 0u) << TrafficColumnText(row, modbus::ColumnAnswer);
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnResult), "Success");
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnTries), "1");
        EXPECT_EQ(TrafficColumnText(row, modbus::ColumnPort), port);
        // The meaning column must be the controller's own text for the parameter.
        EXPECT_EQ(row.meaning, controller::parameterMeaning(*p));
        EXPECT_GE(row.responseMs, 0);
    }
    // Each linearization point is selected by a write of its own before it is read.
    ASSERT_EQ(byRegister[modbus::reg::LinearizationPoint].size(), 16u);
    EXPECT_EQ(byRegister[modbus::reg::LinearizationPoint][3]->meaning, "FREQ3");
    EXPECT_EQ(TrafficColumnText(*byRegister[modbus::reg::LinearizationPoint][3], modbus::ColumnFunction),
              "Write registers");
    // The read first makes sure the device is the one identified.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].meaning, "identification");
    EXPECT_EQ(rows[1].meaning, "identification");
    // The total is 2 identification rows, one per counted parameter, and 16 linearization rows.
    // For example, with 30 counted parameters there are 48 rows.
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(2 + expected + 16));
    // Every row is a transaction in the summary, and none of them failed.
    EXPECT_EQ(attached.log.summary().transactions(), rows.size());
    EXPECT_EQ(attached.log.summary().failures(), 0u);
}

TEST(TrafficAgainstSim, FailedTransactionsGiveRowsInTheMastersWords)
{
    struct Case {
        const char* what;
        std::vector<std::string> sim;
        bool write;
        const char* function;
        const char* result;
        const char* tries;
        bool answered;
    };
    // Each case starts the simulator with its own flags. With two tries allowed, the silent
    // register and the spoilt checksum are tried twice. The refused write is tried once. Only the
    // silent register leaves the answer column empty.
    const Case cases[] = {
        {"a register the device never answers", {"--silent-register", "1050"}, false, "Read registers",
         "Response timeout", "2", false},
        {"every answer's checksum spoilt", {"--corrupt-every", "1"}, false, "Read registers", "Structure corrupt", "2",
         true},
        {"a write the device refuses", {"--write-protect", "1050"}, true, "Write registers: exception",
         "Device in write protect mode", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controllertest::SimulatedBench bench;
        // A fresh bench per case, so no simulator state or log rows carry over between cases.
        ASSERT_TRUE(bench.startDevice(c.sim).started());
        bench.openPort();
        // Two tries are allowed; this is what the `tries` column of the table expects.
        bench.link.SetNumberOfTries(2);
        AttachedLog attached(*bench.link.ModThread());
        std::uint8_t value[2] = {1, 0};
        modbus::TModThread& master = *bench.link.ModThread();
        const int result = c.write ? master.WriteRegisters(value, 1, 2, 1050) : master.ReadRegisters(value, 1, 2, 1050);
        EXPECT_EQ(result, modbus::TransactionFailed);
        const auto rows = rowsOf(attached.log);
        // However many tries were made, the transaction gives exactly one row.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(modbus::TrafficFailed(rows[0]));
        EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnFunction), c.function);
        EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnResult), c.result);
        EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnTries), c.tries);
        EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnAnswer).empty(), !c.answered);
        EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnRegister), "1050");
        if (c.write) {
            // 0x90 is function 0x10 with the exception bit 0x80 set, after slave 01.
            EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnAnswer).rfind("01 90 06 ", 0), 0u);
        }
        EXPECT_EQ(attached.log.summary().failures(), 1u);
        // Retries are tries minus one: 2 tries give 1 retry, 1 try gives 0.
        EXPECT_EQ(attached.log.summary().retries(), std::stoull(c.tries) - 1);
    }
}

TEST(TrafficAgainstSim, AsciiFramesAreShownInTheirOwnCharacters)
{
    controllertest::SimulatedBench bench;
    ASSERT_TRUE(bench.startDevice({"--protocol", "ascii"}).started());
    bench.openPort(9, controllertest::kSpeed9600, modbus::ProtocolAscii);
    AttachedLog attached(*bench.link.ModThread());
    std::uint8_t value[2] = {};
    ASSERT_EQ(bench.link.ModThread()->ReadRegisters(value, 1, 2, 1050), modbus::TransactionOk);
    const auto rows = rowsOf(attached.log);
    ASSERT_EQ(rows.size(), 1u);
    // 01 03 04 1A 00 01 add up to 0x23: the LRC is DD.
    EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnRequest), ": 01 03 04 1A 00 01 DD \\r \\n");
    // An ASCII answer opens with ':' followed by the slave, function and byte count.
    EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnAnswer).rfind(": 01 03 02 ", 0), 0u);
    // The column shows CR LF as the escaped texts "\r" and "\n". With their spaces, that is the 6
    // characters " \r \n" at the end.
    EXPECT_EQ(TrafficColumnText(rows[0], modbus::ColumnAnswer).substr(TrafficColumnText(rows[0], modbus::ColumnAnswer).size() - 6),
              " \\r \\n");
}

TEST(TrafficAgainstSim, BytesOutsideAnyTransactionAreRowsOfTheirOwn)
{
    controllertest::SimulatedBench bench;
    ASSERT_TRUE(bench.startDevice({"--idle-garbage", "50"}).started());
    // The log is attached before the port opens, so bytes arriving right at the opening are
    // caught.
    AttachedLog attached(*bench.link.ModThread());
    bench.openPort();
    // No flush here: the test waits up to 5 s for the log to deliver rows by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return attached.log.model()->rowCount() > 0; }, 5000));
    const modbus::TrafficRecord& row = attached.log.model()->record(0);
    EXPECT_EQ(row.kind, modbus::TrafficKind::StrayInput);
    EXPECT_FALSE(modbus::TrafficFailed(row));
    EXPECT_EQ(TrafficColumnText(row, modbus::ColumnFunction), "Stray input");
    EXPECT_EQ(TrafficColumnText(row, modbus::ColumnSlave), "");
    // The answer is shown as two hex digits per byte joined by single spaces, so n bytes give 3n−1
    // characters: 4 bytes give 11.
    EXPECT_EQ(TrafficColumnText(row, modbus::ColumnAnswer).size(), 3 * row.answer.size() - 1);
    EXPECT_FALSE(row.meaning.empty()) << "the bytes as a printer on the line would show them";
    // Stray input gets a row but is not counted as a transaction.
    EXPECT_EQ(attached.log.summary().transactions(), 0u);
}
