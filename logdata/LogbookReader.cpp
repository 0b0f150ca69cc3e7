/*
 * Drives a device's logbooks over the Modbus master that the link holds. readBytes and writeNumber
 * each wrap one read or write transaction, probe renders one read into fields, and listLogbooks,
 * clearLogbook and readLogbook are built on these. Each logbook operation first writes the
 * logbook's index to the select register and then reads registers that answer for the selected
 * logbook. readLogbook sets the link to one try and keeps its own error count in the result. That
 * count is shared by the selection, serial, header and record stages, so every budget below is a
 * running total of failures. SingleTryScope saves the link's number of tries and sets it back
 * exactly once.
 */
#include "logdata/LogbookReader.h"

#include "logdata/ReadoutText.h"
#include "modbus/DeviceRegisters.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <array>

namespace logdata {

namespace reg = modbus::reg;

namespace {

// probeRefusal refuses this slave address, so a probe needs any other one.
constexpr int kInvalidSlave = 255;
// Addresses 0 to 65534 pass probeRefusal; 65535 and above are refused.
constexpr int kInvalidRegister = 65535;
constexpr int kMaxProbeRegisters = 127;  // 254 bytes: what one read transaction carries
constexpr int kSerialRegisters = 2;

// Error budgets of the readout: the introduction stops at these totals, the
// records at kRecordErrorBudget or after kFailuresPerRecord for one record.
constexpr int kSerialBudget = 5;
// These totals count failures from the start of the readout, selection included: if the serial
// number took 3 failures, the header has 7 more before the readout is aborted.
constexpr int kHeaderBudget = 10;
constexpr int kFirstRecordBudget = 15;
// The records stop when the running total passes 99, that is, on failure number 100 overall.
constexpr int kRecordErrorBudget = 99;
constexpr int kFailuresPerRecord = 5;

}  // namespace

LogbookReader::LogbookReader(modbus::ModbusLink& link, int textRegisters)
    : link_(link), textRegisters_(textRegisters), clock_([] { return QDateTime::currentDateTime(); })
{
}

bool LogbookReader::readBytes(int address, int size, QByteArray& wire)
{
    // Without a master on the link nothing is sent and the read fails.
    modbus::TModThread* master = link_.ModThread();
    if (!master) return false;
    // size is a count of bytes, which is why probe passes two per register.
    std::array<unsigned char, modbus::kMaxValueBytes + 1> buffer{};
    const int result = master->ReadRegisters(buffer.data(), static_cast<std::uint8_t>(link_.SlaveAddress()), size,
                                             static_cast<std::uint16_t>(address));
    if (result != modbus::TransactionOk) return false;
    wire = wireOrder(buffer.data(), size);
    return true;
}

bool LogbookReader::writeNumber(int address, int size, quint32 value)
{
    modbus::TModThread* master = link_.ModThread();
    if (!master) return false;
    // Least significant byte first, as the master expects it.
    const std::array<unsigned char, 4> bytes = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                                static_cast<unsigned char>(value >> 16),
                                                static_cast<unsigned char>(value >> 24)};
    return master->WriteRegisters(bytes.data(), static_cast<std::uint8_t>(link_.SlaveAddress()), size,
                                  static_cast<std::uint16_t>(address)) == modbus::TransactionOk;
}

QString LogbookReader::probeRefusal(int address, int registers) const
{
    // The checks run in this order, so the first reason found is the one the user sees.
    if (link_.SlaveAddress() == kInvalidSlave) return QStringLiteral("Invalid slave address.");
    if (address < 0 || address >= kInvalidRegister) return QStringLiteral("Invalid register.");
    if (registers < 1 || registers > kMaxProbeRegisters) return QStringLiteral("Invalid length.");
    return {};
}

bool LogbookReader::probe(int address, int registers, ProbeFields& fields)
{
    QByteArray wire;
    // A refused probe is never sent and yields the same failed fields as a read that failed.
    if (!probeRefusal(address, registers).isEmpty() || !readBytes(address, 2 * registers, wire)) {
        fields = failedProbe();
        return false;
    }
    fields = renderProbe(wire);
    return true;
}

bool LogbookReader::probeWithin(int address, int registers, int budget, int& errors, QString& text)
{
    ProbeFields fields;
    // Each failure clears text, so when the budget runs out text is empty and the caller writes
    // its line from that empty text.
    for (;;) {
        if (probe(address, registers, fields)) {
            text = fields.text;
            return true;
        }
        text.clear();
        // errors is the caller's running total, so the budget is reached sooner when earlier
        // stages have already failed.
        if (++errors >= budget) return false;
    }
}

std::vector<LogbookEntry> LogbookReader::listLogbooks(const std::function<bool()>& stop, int* announced)
{
    std::vector<LogbookEntry> entries;
    QByteArray count;
    // -1 stays when the count cannot be read, and the list is then empty.
    if (announced != nullptr) *announced = -1;
    if (!readBytes(reg::LogbookCount, 1, count)) return entries;
    // The last byte of the answer is the count, read unsigned so that it runs from 0 to 255.
    const int books = static_cast<unsigned char>(count.back());
    if (announced != nullptr) *announced = books;
    for (int index = 0; index < books && !(stop && stop()); ++index) {
        // A failed selection skips this index without counting it, because a name read now would
        // not be this logbook's.
        if (!writeNumber(reg::LogbookSelect, 1, static_cast<quint32>(index))) continue;
        ProbeFields fields;
        // A logbook whose name cannot be read stays out of the list; the
        // others keep their own index, so selecting and clearing still hit
        // the logbook the user sees.
        if (!probe(reg::LogbookName, textRegisters_, fields)) continue;
        // The name is the text before the first ';' with trailing blanks cut: "Tank 1  ;x" gives
        // "Tank 1".
        QString name = fields.text.section(QLatin1Char(';'), 0, 0);
        while (!name.isEmpty() && name.back().isSpace()) name.chop(1);
        entries.push_back({name, index});
    }
    return entries;
}

bool LogbookReader::clearingSupported()
{
    QByteArray answer;
    // A successful read of the clear register is taken to mean the device supports clearing; the
    // answer itself is ignored.
    return readBytes(reg::LogbookClear, 2, answer);
}

bool LogbookReader::clearLogbook(int index)
{
    // The value written is the index offset by reg::LogbookClearBase.
    return writeNumber(reg::LogbookClear, 2, static_cast<quint32>(index + reg::LogbookClearBase));
}

ReadoutResult LogbookReader::readLogbook(const QString& name, int index, ReadoutSink& sink)
{
    ReadoutResult result;
    // This value stays when the serial number never reads, and endText is then built from it.
    result.serial = QStringLiteral("unknown");
    int& errors = result.errors;
    sink.clearLines();

    // Every read below is one try: the readout keeps its own count of what failed.
    link_.SetNumberOfTries(1);
    // Reading on after a failed selection would put another logbook's
    // records under this one's name.
    bool selected = false;
    // Failed selections count against the serial budget, so five of them abort the readout before
    // anything is read.
    while (!selected && errors < kSerialBudget) {
        selected = writeNumber(reg::LogbookSelect, 1, static_cast<quint32>(index));
        if (!selected) ++errors;
    }
    int recordCount = 0;
    QByteArray countBytes;
    if (selected && readBytes(reg::LogbookRecordCount, 2, countBytes)) {
        // Two bytes, high byte first: 0x01, 0x2C give 300. The value stays 0 when the read fails,
        // and recordRead takes 0 as unknown.
        recordCount = static_cast<unsigned char>(countBytes[0]) << 8 | static_cast<unsigned char>(countBytes[1]);
    }

    bool aborted = !selected;
    if (!aborted) {
        ProbeFields serialFields;
        for (;;) {
            if (probe(reg::LogbookSerialNumber, kSerialRegisters, serialFields)) {
                // The decimal rendering of the two serial registers becomes the serial text.
                result.serial = serialText(serialFields.valueDecimal.toULongLong());
                break;
            }
            if (++errors >= kSerialBudget) break;
        }
        // Reaching the budget here ends the readout before any line is written except the closing
        // ones.
        aborted = errors >= kSerialBudget;
    }

    long recordNumber = 1;
    QString text;
    if (!aborted) {
        sink.addLine(readoutHeadLine(name, result.serial, clock_()));
        sink.addLine(recordCountLine(recordCount));
        sink.addLine(separatorLine());
        // The header line is written even when every try failed, in which case it is built from
        // empty text.
        probeWithin(reg::LogbookHeader, textRegisters_, kHeaderBudget, errors, text);
        const QString header = headerLine(text);
        sink.addLine(header);
        sink.headerRead(header);
        aborted = errors >= kHeaderBudget;
    }

    bool finished = false;
    if (!aborted) {
        // Record 1 is read from its own register, and its line is written whether or not the read
        // succeeded.
        probeWithin(reg::LogbookFirstRecord, textRegisters_, kFirstRecordBudget, errors, text);
        sink.addLine(recordLine(recordNumber, text));
        sink.recordRead(recordNumber, recordCount);
        ++recordNumber;
        // A logbook whose first record is already the end mark has no records and skips the loop
        // below.
        finished = isEndOfLogbook(text);
        result.reachedEnd = finished;
        aborted = !finished && errors >= kFirstRecordBudget;
    }

    if (!aborted && !finished) {
        ProbeFields fields;
        // A cancel ends the loop without setting aborted, so the result reads as a normal end.
        while (!sink.cancelRequested() && recordNumber <= kLastRecordNumber) {
            // "Up" moves the device's cursor; after a failure the record may
            // or may not have moved on, so the current one is read again
            // instead of moving once more and skipping a record.
            bool read = probe(reg::LogbookNextRecord, textRegisters_, fields);
            int failures = 0;
            while (!read && !aborted) {
                ++errors;
                ++failures;
                if (errors > kRecordErrorBudget) {
                    aborted = true;
                } else if (failures >= kFailuresPerRecord) {
                    read = probe(reg::LogbookCurrentRecord, textRegisters_, fields);
                    if (!read) ++errors;
                    aborted = true;
                } else {
                    read = probe(reg::LogbookCurrentRecord, textRegisters_, fields);
                }
            }
            // When a failure ended the readout, fields hold the failed probe's rendering, and that
            // rendering goes into the line.
            text = fields.text;
            sink.addLine(recordLine(recordNumber, text));
            sink.recordRead(recordNumber, recordCount);
            ++recordNumber;
            result.reachedEnd = isEndOfLogbook(text);
            if (aborted || result.reachedEnd) break;
        }
    }

    // The closing lines are written in every case, aborted or not.
    const QDateTime end = clock_();
    result.endText = endText(name, result.serial, end);
    sink.addLine(separatorLine());
    sink.addLine(endLine(result.endText));
    if (aborted) {
        for (const QString& line : abortLines(errors)) sink.addLine(line);
    } else {
        sink.addLine(retriesLine(errors));
    }
    result.aborted = aborted;
    // This counts the record lines written, the end mark included; recordsRead takes the mark off.
    result.records = recordNumber - 1;
    return result;
}

SingleTryScope::SingleTryScope(modbus::ModbusLink& link) : link_(link), saved_(link.NumberOfTries())
{
    // The link's count is read before it is changed, so restore gives back the user's number.
    link_.SetNumberOfTries(1);
}

void SingleTryScope::restore()
{
    // Restoring only once keeps the destructor from overwriting a number set after an explicit
    // restore().
    if (restored_) return;
    restored_ = true;
    link_.SetNumberOfTries(saved_);
}

}  // namespace logdata
