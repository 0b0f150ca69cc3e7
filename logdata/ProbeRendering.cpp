/*
 * Turns the bytes of a probe answer into the probe's display fields: the first eight bytes as one
 * number, the text up to the first zero byte, both as sent and with each byte pair swapped, and a
 * dump of every byte.
 */
#include "logdata/ProbeRendering.h"

#include <algorithm>

namespace logdata {

namespace {

constexpr int kBytesPerDumpLine = 16;
constexpr int kValueBytes = 8;

QString byteDump(const QByteArray& wire)
{
    QString dump;
    for (int i = 0; i < wire.size(); ++i) {
        // Sixteen entries per dump line, so a new line starts before byte 16, 32 and so on.
        if (i > 0 && i % kBytesPerDumpLine == 0) dump += QLatin1Char('\n');
        const auto byte = static_cast<unsigned char>(wire[i]);
        // Bytes from 0x20 up are shown quoted as characters, lower ones as two upper-case hex
        // digits; e.g. byte 10 gives \0A.
        if (byte >= 0x20) {
            dump += QLatin1Char('\'') + QChar(byte) + QLatin1String("' ");
        } else {
            dump += QStringLiteral("\\%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return dump;
}

}  // namespace

QString wireText(const QByteArray& wire)
{
    const qsizetype end = wire.indexOf('\0');
    return QString::fromLatin1(end < 0 ? wire : wire.left(end));
}

QByteArray wireOrder(const unsigned char* hostOrder, int size)
{
    QByteArray wire(reinterpret_cast<const char*>(hostOrder), size);
    // Reversing the whole buffer turns least significant first into wire order.
    std::reverse(wire.begin(), wire.end());
    return wire;
}

ProbeFields renderProbe(const QByteArray& wire)
{
    quint64 value = 0;
    // Big-endian over at most eight bytes; e.g. bytes 01 02 give 258, and bytes after the eighth
    // are ignored.
    for (int i = 0; i < std::min<int>(wire.size(), kValueBytes); ++i) {
        value = value << 8 | static_cast<unsigned char>(wire[i]);
    }
    QByteArray swapped = wire;
    // An odd last byte stays where it is.
    for (int i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);

    ProbeFields fields;
    fields.valueDecimal = QString::number(static_cast<qint64>(value));
    fields.valueHex = QStringLiteral("0x") + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
    fields.text = wireText(wire);
    fields.swappedText = wireText(swapped);
    fields.byteDump = byteDump(wire);
    return fields;
}

ProbeFields failedProbe()
{
    ProbeFields fields;
    fields.valueDecimal = QStringLiteral("ERROR!");
    return fields;
}

}  // namespace logdata
