// Readable Qt texts in test failure messages.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// googletest looks up PrintTo overloads by argument-dependent lookup, so these must sit in the
// namespace that holds QString and QStringList.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& lines, std::ostream* out)
{
    *out << "\n";
    for (const QString& line : lines) *out << "    " << line.toStdString() << "\n";
}
QT_END_NAMESPACE
