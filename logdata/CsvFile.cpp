#include "logdata/CsvFile.h"

#include <QSaveFile>

namespace logdata {

bool writeLinesFile(const QString& path, const QStringList& lines, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QByteArray content;
    for (const QString& line : lines) {
        content += line.toLatin1();
        content += "\r\n";
    }
    if (file.write(content) != content.size()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace logdata
