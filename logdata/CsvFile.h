// Writes a readout to its file: completely or not at all, lines ending CR LF,
// one byte per character as the device sent it.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace logdata {

// False with the reason in `error` when the file could not be written; an
// existing file is then left as it was.
bool writeLinesFile(const QString& path, const QStringList& lines, QString& error);

// The bytes writeLinesFile writes.
std::string linesFileContent(const QStringList& lines);

}  // namespace logdata
