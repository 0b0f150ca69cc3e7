// The lines a logbook readout writes, and the name it proposes for its file.
// The saved file holds these lines as they stand, so the texts are part of
// what users' spreadsheets and scripts read: keep them exactly.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace logdata {

// Record numbers are written with seven digits; the readout ends at the last one.
constexpr long kLastRecordNumber = 9999999;

QString timestampText(const QDateTime& when);  // YYYY-MM-DD HH:NN:SS
// At least seven digits, zero-filled: 12345 gives 0012345.
QString serialText(quint64 serial);
QString recordLine(long recordNumber, const QString& recordText);
QString separatorLine();
QString readoutHeadLine(const QString& name, const QString& serial, const QDateTime& when);
QString recordCountLine(int recordCount);
QString headerLine(const QString& headerText);
QString endText(const QString& name, const QString& serial, const QDateTime& when);
QString endLine(const QString& endText);
QString retriesLine(int errors);
QStringList abortLines(int errors);

// "1 record", "5 records": how a readout's end is told.
QString recordsText(long records);

// True when a record text marks the end of the logbook; a device may pad it with blanks.
bool isEndOfLogbook(const QString& recordText);

// A file name from device texts: every character that cannot stand in a file
// name on the systems the file may travel to (":", "/", "\", control
// characters, ...) becomes "-".
QString safeFileName(const QString& text);
// The folder of `currentFileName` (none for a bare name or pattern) and the end text as a CSV file name.
QString proposedFileName(const QString& currentFileName, const QString& endText);

}  // namespace logdata
