// A logbook readout as records: the columns its header line names and each
// record's fields as the device sent them, and from those the series a chart
// draws over the records' date and time. What does not read (a date, a
// number) stays in the table as it came and is only left out of the chart.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace logdata {

struct LogbookTable {
    QStringList columns;              // "Record", then the header line's names
    std::vector<QStringList> rows;    // one per record line, fields as they came
    int dateColumn = -1;              // -1: none
    int timeColumn = -1;              // -1: none, or the date column holds the time too
    std::vector<int> numericColumns;  // the columns a chart can draw
};

// The record lines of a readout (the lines between its header line and its
// closing "=" line, without the end marker), as the window and the saved file hold them.
LogbookTable tableOf(const QStringList& readoutLines);

struct ChartSeries {
    QString name;
    std::vector<double> values;  // one per readable record
};

struct ChartData {
    std::vector<qint64> times;  // milliseconds since the epoch of the device's local date and time, ascending
    std::vector<ChartSeries> series;
    int unreadable = 0;  // records left out: a date, time or number that does not read
};

// A record's date and time in milliseconds since the epoch; false when they do not read.
bool recordTime(const LogbookTable& table, const QStringList& row, qint64& msecs);

// The numeric columns over the records' date and time, sorted by time.
ChartData chartDataOf(const LogbookTable& table);

// A number as a device writes it: an optional sign, digits with "." or ",", an
// exponent; false for anything else (a blank field, "n/a", "1.2.3").
bool readNumber(const QString& text, double& value);

// "below the chart" text: how many records it leaves out; empty when none.
QString leftOutText(int unreadable);

}  // namespace logdata
