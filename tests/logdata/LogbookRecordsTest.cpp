// A readout's lines as a table and as chart data: the table holds every
// record as it came, the chart only what reads, and says how many it left out.
#include "logdata/LogbookRecords.h"
#include "logdata/LogbookTableModel.h"

#include <QDateTime>
#include <QSortFilterProxyModel>

#include <gtest/gtest.h>

using namespace logdata;

namespace {

// Builds lines in a readout's layout around the given header and records. The count line always
// says 3, even in tests with two or four records, which expect their rows from the record lines
// themselves.
QStringList readout(const QString& header, const QStringList& records)
{
    QStringList lines = {"Readout of Totals for s/n 0012345 at 2024-05-01 13:45:10", "There are 3 records in this list.",
                         QString(71, '='), "## read;" + header};
    for (int i = 0; i < records.size(); ++i) lines << QString("%1;").arg(i + 1, 7, 10, QChar('0')) + records[i];
    // The end line takes the number after the last record and is not expected as a table row.
    lines << QString("%1;NO RECORD FOUND").arg(records.size() + 1, 7, 10, QChar('0'));
    lines << QString(71, '=') << "End of readout: Totals - 0012345 - 2024-05-01 13:45:10"
          << "Total number of retries: 0";
    return lines;
}

}  // namespace

TEST(LogbookRecords, TheTableHoldsEveryRecordAsItCameAndTheEndMarkerIsNoRecord)
{
    const QStringList records = {"2024-05-01;23:59:00;1250;101250", "2024-05-0x;23:59:00;2500;102500",
                                 "2024-05-03;23:59:00;n/a;103750", "2024-05-04;23:59:00;5000;104999;extra"};
    const LogbookTable table = tableOf(readout("Date;Time;Total;Grand total", records));
    // Column 0 is the record number and the header names follow it. The fourth record's extra
    // field adds a sixth column, named "Field 5" after its position.
    EXPECT_EQ(table.columns, (QStringList{"Record", "Date", "Time", "Total", "Grand total", "Field 5"}));
    ASSERT_EQ(table.rows.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.rows[i].join(';'), QString("%1;").arg(i + 1, 7, 10, QChar('0')) + records[i]);
    EXPECT_EQ(table.dateColumn, 1);
    EXPECT_EQ(table.timeColumn, 2);
    // Total stays a number column despite one "n/a". Field 5, present in one record only, is not
    // one.
    EXPECT_EQ(table.numericColumns, (std::vector<int>{3, 4}));

    // A date and a number that do not read leave their records out of the chart, counted.
    const ChartData chart = chartDataOf(table);
    // Record 2 (bad date) and record 3 (n/a) are left out. Records 1 and 4 remain, which gives
    // 1250 and 5000 for Total and 101250 and 104999 for Grand total.
    EXPECT_EQ(chart.unreadable, 2);
    ASSERT_EQ(chart.times.size(), 2u);
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.series[0].name, "Total");
    EXPECT_EQ(chart.series[0].values, (std::vector<double>{1250, 5000}));
    EXPECT_EQ(chart.series[1].values, (std::vector<double>{101250, 104999}));
    EXPECT_EQ(leftOutText(chart.unreadable), "2 records could not be read and are not in the chart.");
    // With nothing left out there is no text, so no message is shown.
    EXPECT_EQ(leftOutText(0), "");
}

TEST(LogbookRecords, DatesTimesAndNumbersAsDevicesWriteThem)
{
    // Each case is one record under a header. charted false means the record must be counted as
    // unreadable. value and when matter only for charted cases.
    const struct {
        const char* label;
        QString header;
        QString record;
        bool charted;
        double value;
        QDateTime when;
    } cases[] = {
        {"year first", "Date;Time;Total", "2024-05-01;23:59:00;12.5", true, 12.5, {{2024, 5, 1}, {23, 59}}},
        {"single digits", "Date;Time;Total", "2024-5-1;7:05;3", true, 3, {{2024, 5, 1}, {7, 5}}},
        {"day first with points", "Date;Time;Total", "01.05.2024;07:05:30;-4", true, -4, {{2024, 5, 1}, {7, 5, 30}}},
        {"day first with slashes", "Date;Time;Total", "1/5/2024;07:05:30;8", true, 8, {{2024, 5, 1}, {7, 5, 30}}},
        {"two-digit year", "Date;Time;Total", "01.05.24;07:05;9", true, 9, {{2024, 5, 1}, {7, 5}}},
        {"decimal comma", "Datum;Zeit;Menge", "01.05.2024;07:05;1,5", true, 1.5, {{2024, 5, 1}, {7, 5}}},
        {"date and time in one field", "Timestamp;Total", "2024-05-01 07:05:00;2e3", true, 2000, {{2024, 5, 1}, {7, 5}}},
        {"no such day", "Date;Time;Total", "2024-02-30;07:05;1", false, 0, {}},
        {"no such hour", "Date;Time;Total", "2024-05-01;25:00;1", false, 0, {}},
        {"blank number", "Date;Time;Total", "2024-05-01;07:05; ", false, 0, {}},
        {"two points", "Date;Time;Total", "2024-05-01;07:05;1.2.3", false, 0, {}},
        {"field missing", "Date;Time;Total", "2024-05-01;07:05", false, 0, {}},
        {"infinity is no reading", "Date;Time;Total", "2024-05-01;07:05;inf", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A second, readable record keeps the column one of numbers.
        const QString other = c.header.count(';') == 1 ? "2024-06-01 00:00;7" : "2024-06-01;00:00;7";
        const ChartData chart = chartDataOf(tableOf(readout(c.header, {c.record, other})));
        ASSERT_EQ(chart.series.size(), 1u);
        EXPECT_EQ(chart.unreadable, c.charted ? 0 : 1);
        if (!c.charted) continue;
        ASSERT_EQ(chart.times.size(), 2u);
        // c.when is a QDateTime built from a date and a time, so the chart's first time must equal
        // it in milliseconds since the epoch.
        EXPECT_EQ(chart.times[0], c.when.toMSecsSinceEpoch());
        EXPECT_DOUBLE_EQ(chart.series[0].values[0], c.value);
    }
}

TEST(LogbookRecords, AColumnOfWordsIsNoSeriesAndTheChartRunsInTimeOrder)
{
    // "Event" holds words in two of three records, so only Code, column 4, is a series.
    const LogbookTable table = tableOf(readout("Date;Time;Event;Code", {"2024-05-02;08:00;Power on;10",
                                                                       "2024-05-01;08:00;Alarm 3;9",
                                                                       "2024-05-03;08:00;12;11"}));
    EXPECT_EQ(table.numericColumns, (std::vector<int>{4}));
    const ChartData chart = chartDataOf(table);
    // The chart follows the dates, 1, 2 and 3 May, not file order. That turns the file's 10, 9, 11
    // into 9, 10, 11.
    EXPECT_EQ(chart.series[0].values, (std::vector<double>{9, 10, 11}));
    EXPECT_TRUE(std::is_sorted(chart.times.begin(), chart.times.end()));

    // No date, no chart: every record counts as left out, and the table still has them all.
    const LogbookTable undated = tableOf(readout("Total", {"5", "6"}));
    EXPECT_EQ(undated.rows.size(), 2u);
    EXPECT_EQ(chartDataOf(undated).unreadable, 2);
}

TEST(LogbookRecords, TheTableSortsNumbersAsNumbersAndDatesAsDates)
{
    LogbookTableModel model;
    model.setTable(tableOf(readout("Date;Time;Total", {"02.05.2024;08:00;10", "31.05.2023;08:00;9",
                                                      "01.06.2024;08:00;100", "xx;08:00;n/a"})));
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    // kSortRole makes the proxy sort on the model's sort values rather than the shown texts.
    sorted.setSortRole(LogbookTableModel::kSortRole);
    const auto column = [&sorted](int c) {
        QStringList texts;
        for (int row = 0; row < sorted.rowCount(); ++row) texts << sorted.index(row, c).data().toString();
        return texts;
    };
    sorted.sort(3, Qt::AscendingOrder);
    // Text order would give 10, 100, 9. By number it is 9, 10, 100, and "n/a" ranks below every
    // number.
    EXPECT_EQ(column(3), (QStringList{"n/a", "9", "10", "100"}));
    sorted.sort(1, Qt::DescendingOrder);
    // By date, descending, 01.06.2024 comes before 31.05.2023, which text order would reverse. The
    // unreadable "xx" ranks lowest and comes last.
    EXPECT_EQ(column(1), (QStringList{"01.06.2024", "02.05.2024", "31.05.2023", "xx"}));
    // Column 0 is the record number, so model column 3 is the header's third field, "Total".
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Total");
}
