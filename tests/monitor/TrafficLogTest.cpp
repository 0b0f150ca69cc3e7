// The monitor's store without a device: the row bound, pause, clear, the
// summary's counts and percentiles, and the files it saves.
#include "modbus/TrafficQueue.h"
#include "monitor/TrafficExport.h"
#include "monitor/TrafficFilter.h"
#include "monitor/TrafficLog.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using modbus::TrafficRecord;

namespace {

// Builds a two-register read record with a fixed start time. `responseMs` is -1 unless the result
// is a success, while `durationMs` always keeps the given time.
TrafficRecord transaction(int slave, int firstRegister, int result = modbus::ResultSuccess, double responseMs = 5,
                          int tries = 1)
{
    TrafficRecord r;
    r.slave = slave;
    r.functionCode = 0x03;
    r.firstRegister = firstRegister;
    r.registerCount = 2;
    r.request = {static_cast<std::uint8_t>(slave), 0x03, 0x00, 0x10, 0x00, 0x02, 0xAA, 0xBB};
    r.result = result;
    r.tries = tries;
    r.responseMs = result == modbus::ResultSuccess ? responseMs : -1;
    r.durationMs = responseMs;
    r.startedMs = 1700000000123;
    return r;
}

// The model's display text for one cell.
QString cell(const QAbstractItemModel& model, int row, int column) { return model.index(row, column).data().toString(); }

}  // namespace

TEST(TrafficLog, KeepsTheNewestRowsWithinItsBoundWhileTheSummaryCountsEveryRecord)
{
    monitor::TrafficLog log(5);
    // Arriving in two batches: the first already fills the table, the second pushes rows out.
    for (int i = 0; i < 4; ++i) log.queue()->push(transaction(1, i));
    log.flush();
    // `i % 4 == 0` makes registers 4 and 8 time-outs. Of the 12 records, a bound of 5 leaves
    // registers 7 to 11.
    for (int i = 4; i < 12; ++i) log.queue()->push(transaction(1, i, i % 4 == 0 ? modbus::ResultResponseTimeout : 0));
    log.flush();
    ASSERT_EQ(log.model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(cell(*log.model(), row, modbus::ColumnRegister), QString::number(7 + row));
    // Full, the oldest tenth of the bound goes at once (here one row).
    log.queue()->push(transaction(1, 12));
    log.flush();
    // Register 7 has gone and 12 was appended, so the first row is now 8.
    EXPECT_EQ(cell(*log.model(), 0, modbus::ColumnRegister), "8");
    EXPECT_EQ(log.model()->rowCount(), 5);
    // The summary counts all 13 records, rows pushed out included. Its 2 failures are the
    // time-outs at registers 4 and 8.
    EXPECT_EQ(log.summary().transactions(), 13u);
    EXPECT_EQ(log.summary().failures(), 2u);
}

TEST(TrafficLog, RowsArriveWithoutAskingASliceAtATime)
{
    monitor::TrafficLog log;
    QSignalSpy updates(&log, &monitor::TrafficLog::updated);
    // Two full slices and 500 more make 3 slices, so 3 updates are expected.
    const int records = monitor::TrafficLog::kSliceRows * 2 + 500;
    for (int i = 0; i < records; ++i) log.queue()->push(transaction(1, i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.model()->rowCount() == records; }, 5000));
    // Records pushed at once make an insertion a slice, not one a record.
    EXPECT_EQ(updates.count(), 3);
}

TEST(TrafficLog, PausedTheRowsStandStillAndCountingGoesOnClearStartsAfresh)
{
    monitor::TrafficLog log(100);
    log.queue()->push(transaction(1, 1));
    log.flush();
    log.setPaused(true);
    // Three records of 3 tries each give 2 retries apiece, 6 in all. They are counted even while
    // the rows are held back.
    for (int i = 2; i <= 4; ++i) log.queue()->push(transaction(1, i, modbus::ResultStructureCorrupt, 0, 3));
    log.flush();
    EXPECT_EQ(log.model()->rowCount(), 1);
    EXPECT_EQ(log.summary().transactions(), 4u);
    EXPECT_EQ(log.summary().retries(), 6u);
    // Unpausing releases the held rows in arrival order, so register 4 ends up in the last row.
    log.setPaused(false);
    ASSERT_EQ(log.model()->rowCount(), 4);
    EXPECT_EQ(cell(*log.model(), 3, modbus::ColumnRegister), "4");

    log.setPaused(true);
    log.queue()->push(transaction(1, 5));
    log.flush();
    // Clearing while paused drops the held rows as well as the shown ones, and resets the summary.
    log.clear();
    log.setPaused(false);
    EXPECT_EQ(log.model()->rowCount(), 0) << "rows held back while paused are cleared too";
    EXPECT_EQ(log.summary().transactions(), 0u);
    EXPECT_EQ(log.summary().text(), "Transactions 0, failures 0, retries 0; no answers");
}

TEST(TrafficSummary, MedianNinetyFifthPercentileAndMaximumOfTheAnswers)
{
    struct Case {
        const char* what;
        std::vector<double> ms;
        double median, p95, max;
    };
    // Twenty answers of 1 to 20 ms: the 0.5 rank falls on the 10th value (10 ms) and 0.95 on the
    // 19th (19 ms). With 5, 5, 5 and 25000 ms, the median is 5 and both p95 and the maximum are
    // 25000.
    const Case cases[] = {
        {"one answer", {12.3}, 12.3, 12.3, 12.3},
        {"twenty answers 1..20 ms", {}, 10, 19, 20},
        {"a slow outlier beyond the histogram", {5, 5, 5, 25000}, 5, 25000, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        monitor::TrafficSummary summary;
        std::vector<double> ms = c.ms;
        if (ms.empty())
            for (int i = 1; i <= 20; ++i) ms.push_back(i);
        for (double m : ms) summary.add(transaction(1, 0, modbus::ResultSuccess, m));
        // A time-out has no response time: it must not pull the figures down.
        summary.add(transaction(1, 0, modbus::ResultResponseTimeout));
        EXPECT_NEAR(summary.percentileMs(0.5), c.median, 0.051);
        EXPECT_NEAR(summary.percentileMs(0.95), c.p95, 0.051);
        EXPECT_NEAR(summary.maxMs(), c.max, 0.051);
    }
}

TEST(TrafficExport, CsvAndTextHoldWhatTheFilterShowsInTheShownTexts)
{
    monitor::TrafficLog log;
    TrafficRecord awkward = transaction(7, 1300);
    // A comma and quotes in the meaning force CSV quoting: the field is wrapped in quotes and each
    // inner quote is doubled.
    awkward.meaning = "TAG = \"A, B\"";
    awkward.port = "COM3";
    TrafficRecord timedOut = transaction(2, 1004, modbus::ResultResponseTimeout);
    timedOut.port = "tcp://192.0.2.7:4001";
    log.queue()->push(transaction(1, 1000));
    log.queue()->push(timedOut);
    log.queue()->push(awkward);
    log.flush();
    monitor::TrafficFilter filter;
    filter.setSourceModel(log.model());
    // Only the slave-7 record passes the filter, so the CSV holds just the awkward row.
    filter.setSlave(7);
    ASSERT_EQ(filter.rowCount(), 1);

    const std::string csv = monitor::trafficCsv(filter);
    // The columns of files from before the port was added keep their places; a time has its date.
    const std::string header = "Time,Slave,Function,Register,Count,Request,Answer,ms,Tries,Result,Meaning,Port\r\n";
    const std::string time = modbus::TrafficDateTimeText(awkward.startedMs);
    // The date-time text carries the clock text from character 11 on.
    EXPECT_EQ(time.substr(11), modbus::TrafficClockText(awkward.startedMs));
    // The empty answer leaves an empty field, and the time is shown with one decimal, 5.0.
    EXPECT_EQ(csv, header + time + ",7,Read registers,1300,2,07 03 00 10 00 02 AA BB,,5.0,1,Success,\"TAG = \"\"A, B\"\"\",COM3\r\n");

    // Slave 0 lifts the slave filter, and failures-only leaves just the time-out. Its ms cell
    // reads 5.0 although its `responseMs` is -1, so that column follows `durationMs`.
    filter.setSlave(0);
    filter.setFailuresOnly(true);
    const std::string text = monitor::trafficText(filter, log.summary().text());
    // Columns are padded to fixed widths, with the time column 25 characters wide. The rows are
    // followed by a blank line and then the summary text.
    EXPECT_EQ(text, "Time" + std::string(21, ' ') +
                        "Slave  Function        Register  Count  Request                  Answer  ms   Tries  "
                        "Result            Meaning  Port\r\n" +
                        modbus::TrafficDateTimeText(timedOut.startedMs) +
                        "  2      Read registers  1004      2      02 03 00 10 00 02 AA BB          5.0  1      "
                        "Response timeout           tcp://192.0.2.7:4001\r\n\r\n" +
                        log.summary().text() + "\r\n");
}
