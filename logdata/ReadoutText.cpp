/*
 * Builds the fixed text lines of a logbook readout file and the file name proposed for it, each
 * from plain arguments and without state. Record numbers and serials are zero-filled to seven
 * digits so they line up, and the end text is also the base of the proposed file name once
 * safeFileName has replaced the characters a file name cannot hold.
 */
#include "logdata/ReadoutText.h"

#include "modbus/DeviceRegisters.h"

#include <QDir>
#include <QFileInfo>

namespace logdata {

QString timestampText(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString serialText(quint64 serial) { return QStringLiteral("%1").arg(serial, 7, 10, QLatin1Char('0')); }

// recordLine(42, "abc") gives "0000042;abc"; the width is a minimum, so a larger number comes out
// longer.
QString recordLine(long recordNumber, const QString& recordText)
{
    return QStringLiteral("%1;").arg(recordNumber, 7, 10, QLatin1Char('0')) + recordText;
}

QString separatorLine() { return QString(71, QLatin1Char('=')); }

QString readoutHeadLine(const QString& name, const QString& serial, const QDateTime& when)
{
    return QStringLiteral("Readout of ") + name + QStringLiteral(" for s/n ") + serial + QStringLiteral(" at ") +
           timestampText(when);
}

QString recordCountLine(int recordCount)
{
    return QStringLiteral("There are %1 records in this list.").arg(recordCount);
}

QString headerLine(const QString& headerText) { return QStringLiteral("## read;") + headerText; }

QString endText(const QString& name, const QString& serial, const QDateTime& when)
{
    return name + QStringLiteral(" - ") + serial + QStringLiteral(" - ") + timestampText(when);
}

QString endLine(const QString& endText) { return QStringLiteral("End of readout: ") + endText; }

QString retriesLine(int errors) { return QStringLiteral("Total number of retries: %1").arg(errors); }

QStringList abortLines(int errors)
{
    return {QStringLiteral("Total number of errors: %1 - errors forced termination of readout.").arg(errors),
            QStringLiteral("Readout NOT successful!")};
}

// Only trailing whitespace is stripped, so a record with a leading blank does not match the
// marker.
bool isEndOfLogbook(const QString& recordText)
{
    QString text = recordText;
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text == QLatin1String(modbus::reg::LogbookEndMarker);
}

QString safeFileName(const QString& text)
{
    static const QString forbidden = QStringLiteral(":/\\*?\"<>|");
    QString name = text;
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c)) c = QLatin1Char('-');
    }
    return name;
}

QString proposedFileName(const QString& currentFileName, const QString& endText)
{
    // The end text holds the timestamp's colons, which safeFileName turns into "-".
    const QString name = safeFileName(endText) + QStringLiteral(".csv");
    const QString folder = QFileInfo(currentFileName).path();
    // A bare name such as "old.csv" has the folder ".", so the proposal carries no folder;
    // "data/old.csv" gives "data/" followed by the new name.
    if (currentFileName.isEmpty() || folder == QLatin1String(".")) return name;
    return QDir(folder).filePath(name);
}

QString recordsText(long records)
{
    return QString::number(records) + (records == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

}  // namespace logdata
