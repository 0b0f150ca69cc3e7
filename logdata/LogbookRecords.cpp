/*
 * Turns the lines of a logbook readout into a table, and the table into chart data. tableOf takes
 * the columns from the header line and the records up to the separator line, then picks the date
 * and time columns by name and the numeric columns by content. Dates and times are read first by a
 * quick splitter for the common forms, and only then by Qt's format parser. chartDataOf keeps a
 * record only when its time and every numeric field read; it sorts the kept records by time and
 * splits them into one vector per series, counting the rest as unreadable. The table model reuses
 * readNumber and recordTime for sorting.
 */
#include "logdata/LogbookRecords.h"

#include "logdata/ReadoutText.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <cmath>

namespace logdata {
namespace {

const QString kHeaderStart = QStringLiteral("## read;");

bool isRecordLine(const QString& line)
{
    // A record line starts with seven digits and a ';', as in "0000012;…"; any other line between
    // the header and the separator is skipped.
    if (line.size() < 8 || line.at(7) != QLatin1Char(';')) return false;
    for (int i = 0; i < 7; ++i)
        if (!line.at(i).isDigit()) return false;
    return true;
}

int columnNamed(const QStringList& columns, std::initializer_list<const char*> names)
{
    // Columns are the outer loop, so the leftmost column matching any of the names wins; the
    // result is -1 when none matches.
    for (int i = 0; i < columns.size(); ++i)
        for (const char* name : names)
            if (columns.at(i).trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The date and time formats devices write, day-first and year-first.
// Single digits are read as well as two ("2024-5-1").
const char* const kDateFormats[] = {"yyyy-M-d", "d.M.yyyy", "d-M-yyyy", "d/M/yyyy", "yyyy/M/d", "d.M.yy", "yy-M-d"};
const char* const kTimeFormats[] = {"H:mm:ss", "H:mm"};

// Up to three numbers split by one kind of separator: "2024-05-01", "1.5.2024", "23:59:00".
int splitNumbers(const QString& text, QChar separator, std::array<int, 3>& parts)
{
    // Returns how many numbers were found, 1 to 3, or 0 for anything else: a non-ASCII digit, a
    // part of five or more digits, an empty part, a third separator or a trailing one.
    // "2024-05-01" with '-' gives 3 and {2024, 5, 1}; "1.5.2024" with '-' gives 0 at the first
    // '.'.
    int count = 0;
    int digits = 0;
    int value = 0;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            if (++digits > 4) return 0;
            value = value * 10 + (c.unicode() - '0');
        } else if (c == separator && digits > 0 && count < 2) {
            parts[static_cast<std::size_t>(count++)] = value;
            digits = value = 0;
        } else {
            return 0;
        }
    }
    if (digits == 0) return 0;
    parts[static_cast<std::size_t>(count++)] = value;
    return count;
}

// The common forms without the format parser, which a long logbook would wait for: year first with
// "-" or "/", day first with ".", "-" or "/" and a four-digit year.
QDate quickDate(const QString& text)
{
    // A separator that splits the text into three numbers returns a date when the first part has
    // four digits (not with '.') or the last part has four. An impossible date such as 2024-13-01
    // is returned invalid, and two-digit years fall through to the format parser.
    for (const QChar separator : {QLatin1Char('-'), QLatin1Char('.'), QLatin1Char('/')}) {
        std::array<int, 3> parts{};
        if (splitNumbers(text, separator, parts) != 3) continue;
        const int firstDigits = static_cast<int>(text.indexOf(separator));
        if (firstDigits == 4 && separator != QLatin1Char('.')) return QDate(parts[0], parts[1], parts[2]);
        // "1.5.2024": the first part has one digit and the last has four, so this gives
        // QDate(2024, 5, 1).
        if (text.size() - text.lastIndexOf(separator) - 1 == 4) return QDate(parts[2], parts[1], parts[0]);
    }
    return {};
}

QTime quickTime(const QString& text)
{
    std::array<int, 3> parts{};
    const int count = splitNumbers(text, QLatin1Char(':'), parts);
    // At least hours and minutes are needed, and the last part must have exactly two digits:
    // "7:05" gives 07:05:00, while "7:5" goes on to the format parser.
    if (count < 2 || text.size() - text.lastIndexOf(QLatin1Char(':')) - 1 != 2) return {};
    return QTime(parts[0], parts[1], count == 3 ? parts[2] : 0);
}

bool readDateTime(const QString& date, const QString& time, QDateTime& when)
{
    const QString d = date.trimmed();
    const QString t = time.trimmed();
    QDate day = quickDate(d);
    for (const char* dateFormat : kDateFormats) {
        if (day.isValid()) break;
        day = QDate::fromString(d, QLatin1String(dateFormat));
        // Qt reads a two-digit year as 19xx; a device's logbook was written in this century.
        if (day.isValid() && !QByteArray(dateFormat).contains("yyyy")) day = day.addYears(100);
    }
    if (!day.isValid()) return false;
    // An empty time field means midnight, so a record with only a date still has a time.
    QTime clock = t.isEmpty() ? QTime(0, 0) : quickTime(t);
    for (const char* timeFormat : kTimeFormats) {
        if (clock.isValid()) break;
        clock = QTime::fromString(t, QLatin1String(timeFormat));
    }
    if (!clock.isValid()) return false;
    // The values are taken as local time, so the milliseconds derived from them depend on the
    // machine's time zone.
    when = QDateTime(day, clock, Qt::LocalTime);
    return true;
}

// "2024-05-01 23:59:00" in one field: the date before the first blank, the time after it.
bool readDateTime(const QString& field, QDateTime& when)
{
    const QString text = field.trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    // Without a blank, the whole field is the date and the time is midnight.
    if (blank < 0) return readDateTime(text, QString(), when);
    return readDateTime(text.left(blank), text.mid(blank + 1), when);
}

// A row shorter than the columns gives an empty field, which reads as neither a number nor a date.
QString fieldOf(const QStringList& row, int column) { return column < row.size() ? row.at(column) : QString(); }

bool readRecordTime(const LogbookTable& table, const QStringList& row, QDateTime& when)
{
    // With no date column no record has a time, so chartDataOf leaves every record out.
    if (table.dateColumn < 0) return false;
    // With no time column, the date column is read as carrying the time after a blank.
    if (table.timeColumn < 0) return readDateTime(fieldOf(row, table.dateColumn), when);
    return readDateTime(fieldOf(row, table.dateColumn), fieldOf(row, table.timeColumn), when);
}

}  // namespace

bool recordTime(const LogbookTable& table, const QStringList& row, qint64& msecs)
{
    QDateTime when;
    if (!readRecordTime(table, row, when)) return false;
    msecs = when.toMSecsSinceEpoch();
    return true;
}

bool readNumber(const QString& text, double& value)
{
    QByteArray plain = text.trimmed().toLatin1();
    // "1,5" reads as 1.5; a leading '+' is dropped because from_chars does not accept one.
    plain.replace(',', '.');
    if (plain.startsWith('+')) plain.remove(0, 1);
    if (plain.isEmpty()) return false;
    const char* end = plain.constData() + plain.size();
    const auto read = std::from_chars(plain.constData(), end, value);
    // The whole text must be consumed and the value must be finite, so "inf", "nan" and "1.2.3"
    // fail.
    return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

LogbookTable tableOf(const QStringList& readoutLines)
{
    LogbookTable table;
    // Column 0 is the record number, so the header's names line up with the split record fields,
    // whose first field is that number.
    table.columns << QStringLiteral("Record");
    bool inRecords = false;
    for (const QString& line : readoutLines) {
        if (!inRecords) {
            // Lines before the header line, such as the readout's head, are skipped.
            if (line.startsWith(kHeaderStart)) {
                table.columns << line.mid(kHeaderStart.size()).split(QLatin1Char(';'));
                inRecords = true;
            }
            continue;
        }
        // The first separator line after the header closes the records.
        if (line == separatorLine()) break;
        if (!isRecordLine(line) || isEndOfLogbook(line.mid(8))) continue;
        QStringList fields = line.split(QLatin1Char(';'));
        while (table.columns.size() < fields.size())
            table.columns << QStringLiteral("Field %1").arg(table.columns.size());
        table.rows.push_back(std::move(fields));
    }

    table.dateColumn = columnNamed(table.columns, {"Date", "Datum", "Date/Time", "DateTime", "Timestamp"});
    table.timeColumn = columnNamed(table.columns, {"Time", "Zeit"});
    if (table.timeColumn == table.dateColumn) table.timeColumn = -1;
    // The loop starts at 1, so the record number is never a series.
    for (int column = 1; column < table.columns.size(); ++column) {
        if (column == table.dateColumn || column == table.timeColumn) continue;
        // A column at least half numbers is a series with some unreadable fields; a column of words is none.
        int numbers = 0;
        int filled = 0;
        for (const QStringList& row : table.rows) {
            const QString field = fieldOf(row, column);
            if (field.trimmed().isEmpty()) continue;
            ++filled;
            double ignored = 0;
            if (readNumber(field, ignored)) ++numbers;
        }
        // Blank fields do not count: 10 filled fields with 5 numbers give 5*2 >= 10, so the column
        // is a series. A column of only blanks has no numbers and is not a series.
        if (numbers > 0 && numbers * 2 >= filled) table.numericColumns.push_back(column);
    }
    return table;
}

ChartData chartDataOf(const LogbookTable& table)
{
    ChartData data;
    for (const int column : table.numericColumns) data.series.push_back({table.columns.at(column).trimmed(), {}});
    std::vector<std::pair<qint64, std::vector<double>>> points;
    points.reserve(table.rows.size());
    for (const QStringList& row : table.rows) {
        QDateTime when;
        std::vector<double> values(table.numericColumns.size());
        bool readable = readRecordTime(table, row, when);
        // The check stops at the first unreadable field; one bad number drops the whole record
        // from every series, which keeps each series as long as times.
        for (std::size_t i = 0; readable && i < values.size(); ++i)
            readable = readNumber(fieldOf(row, table.numericColumns[i]), values[i]);
        if (!readable) {
            ++data.unreadable;
            continue;
        }
        points.emplace_back(when.toMSecsSinceEpoch(), std::move(values));
    }
    // The sort is stable, so records with the same time keep the device's order.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    data.times.reserve(points.size());
    for (auto& series : data.series) series.values.reserve(points.size());
    // Transposes the rows into one vector per series, matched to times by index.
    for (const auto& [time, values] : points) {
        data.times.push_back(time);
        for (std::size_t i = 0; i < values.size(); ++i) data.series[i].values.push_back(values[i]);
    }
    return data;
}

QString leftOutText(int unreadable)
{
    // A count of zero or less gives no text.
    if (unreadable <= 0) return {};
    return unreadable == 1 ? QStringLiteral("1 record could not be read and is not in the chart.")
                           : QStringLiteral("%1 records could not be read and are not in the chart.").arg(unreadable);
}

}  // namespace logdata
