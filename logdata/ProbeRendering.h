// How the register probe shows what a device answered: a number in decimal
// and hexadecimal, the bytes as text (also with the bytes of each register
// swapped, for devices that store texts the other way round), and every byte
// one by one.
#pragma once

#include <QByteArray>
#include <QString>

namespace logdata {

struct ProbeFields {
    QString valueDecimal;  // "Return value (dec)"
    QString text;          // "Return text"
    QString swappedText;   // "Return text byte-swapped"
    QString valueHex;      // "Return value (hex)"
    QString byteDump;      // "Text output"
};

// `wire` holds the answer's bytes in wire order: the first register's high byte first.
ProbeFields renderProbe(const QByteArray& wire);
// What the fields show after a read that failed.
ProbeFields failedProbe();

// The bytes up to the first zero byte, one character per byte.
QString wireText(const QByteArray& wire);
// The answer's bytes in wire order from a read buffer, which holds them least significant byte first.
QByteArray wireOrder(const unsigned char* hostOrder, int size);

}  // namespace logdata
