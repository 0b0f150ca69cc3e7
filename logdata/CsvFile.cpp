#include "logdata/CsvFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>

namespace logdata {

bool writeLinesFile(const QString& path, const QStringList& lines, QString& error)
{
    std::string content;
    for (const QString& line : lines) {
        content += line.toLatin1().toStdString();
        content += "\r\n";
    }
    if (platform::writeFileAtomically(QFile::encodeName(path).toStdString(), content)) return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

}  // namespace logdata
