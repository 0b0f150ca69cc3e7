/*
 * Turns lines into a text file's bytes, one Latin-1 byte per character and CR LF after each, and
 * writes them in one atomic step.
 */
#include "logdata/CsvFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace logdata {

std::string linesFileContent(const QStringList& lines)
{
    std::string content;
    for (const QString& line : lines) {
        content += line.toLatin1().toStdString();
        // The last line gets CR LF too; an empty list gives an empty file.
        content += "\r\n";
    }
    return content;
}

bool writeLinesFile(const QString& path, const QStringList& lines, QString& error)
{
    if (platform::writeFileAtomically(QFile::encodeName(path).toStdString(), linesFileContent(lines))) return true;
    // errno still holds the failure of the write above.
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

}  // namespace logdata
