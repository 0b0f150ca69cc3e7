/*
 * Turns stored 8-bit texts into UTF-8. utf8Text keeps bytes that are valid UTF-8 as they are and
 * otherwise reads them as Latin-1. lineText then flattens the result into one visible line for
 * display.
 */
#include "controller/StoredText.h"

#include <QByteArray>
#include <QString>

namespace storedtext {

std::string utf8Text(const std::string& text)
{
    const QByteArray bytes = QByteArray::fromStdString(text);
    const QString decoded = QString::fromUtf8(bytes);
    // Bytes that survive decoding and re-encoding unchanged are returned as they are. Example: a
    // lone 0xE9 byte fails that test and becomes é.
    if (decoded.toUtf8() == bytes) return text;
    return QString::fromLatin1(bytes).toUtf8().toStdString();
}

std::string lineText(const std::string& text)
{
    const QString decoded = QString::fromStdString(utf8Text(text));
    QString line;
    line.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char16_t c = decoded[i].unicode();
        // Embeddings, overrides and isolates would show the text in another order than it has.
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
        const bool lineBreak =
            c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
        // In CR LF the CR is skipped, so the pair becomes one space, not two.
        if (lineBreak && c == '\r' && i + 1 < decoded.size() && decoded[i + 1] == QChar('\n')) continue;
        // Tab, the other C0 controls and DEL all become spaces, as line breaks do.
        line += lineBreak || c < 0x20 || c == 0x7F ? QChar(' ') : decoded[i];
    }
    return line.toStdString();
}

}  // namespace storedtext
