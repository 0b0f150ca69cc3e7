// The device side of the logbook window, without any window: lists the
// device's logbooks, reads one record by record, clears one, and probes
// single registers. The window and the command-line tool both drive it.
//
// Every call runs transactions on the master, which keep the event loop
// running; whoever owns a reader keeps it alive (shared_ptr) for as long as
// one of its calls runs, even when the window that started it goes away.
#pragma once

#include "logdata/ProbeRendering.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace modbus {
class ModbusLink;
}

namespace logdata {

// A logbook as listed: its name and its index on the device, which is what
// selecting, reading and clearing address (the list may leave some out).
struct LogbookEntry {
    QString name;
    int index = 0;
};

// Where a readout puts its lines, and how it learns that it should stop.
class ReadoutSink {
public:
    virtual ~ReadoutSink() = default;
    virtual void clearLines() = 0;
    virtual void addLine(const QString& line) = 0;
    virtual void headerRead(const QString& line) { (void)line; }
    // After each record line; `recordCount` is what the device announced (0 when unknown).
    virtual void recordRead(long recordNumber, int recordCount) { (void)recordNumber, (void)recordCount; }
    // Asked after each record; true stops the readout as a normal end.
    virtual bool cancelRequested() const = 0;
};

struct ReadoutResult {
    bool aborted = false;
    int errors = 0;
    long records = 0;         // record lines written
    bool reachedEnd = false;  // the last record line is the device's end-of-logbook mark
    QString serial;    // as written in the lines, "unknown" when it could not be read
    QString endText;   // name - serial - time: the proposed file name is built from it

    // The records the logbook gave: the end-of-logbook mark is a line, not a record.
    long recordsRead() const { return reachedEnd ? records - 1 : records; }
};

class LogbookReader {
public:
    LogbookReader(modbus::ModbusLink& link, int textRegisters);

    // The local date and time the readout writes; tests fix it.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    int textRegisters() const { return textRegisters_; }

    // "" when a probe of `registers` registers from `address` can be sent,
    // else the message for the user.
    QString probeRefusal(int address, int registers) const;
    // One read of `registers` registers; the fields show what came back, or "ERROR!".
    bool probe(int address, int registers, ProbeFields& fields);

    // Every logbook whose name can be read, in device order. `stop`, asked
    // between logbooks, ends the listing early. `announced`, when given, gets
    // the number of logbooks the device holds, or -1 when it did not say.
    std::vector<LogbookEntry> listLogbooks(const std::function<bool()>& stop = {}, int* announced = nullptr);
    bool clearingSupported();
    bool clearLogbook(int index);

    // Reads logbook `index` under `name` into `sink`, beginning with an empty
    // data area. Failed reads are retried and counted; too many end the
    // readout as aborted.
    ReadoutResult readLogbook(const QString& name, int index, ReadoutSink& sink);

private:
    bool readBytes(int address, int size, QByteArray& wire);
    bool writeNumber(int address, int size, quint32 value);
    // Probes until one succeeds or `errors` reaches `budget`, counting each failure.
    bool probeWithin(int address, int registers, int budget, int& errors, QString& text);

    modbus::ModbusLink& link_;
    int textRegisters_;
    std::function<QDateTime()> clock_;
};

// What deleting a logbook asks and answers, in both front ends.
inline constexpr const char* kDeleteTitle = "Delete logbook";
inline constexpr const char* kDeleteQuestion =
    "The selected logbook will be deleted. This cannot be undone.\r\n"
    "Please make sure you have retrieved and stored all information in it before continuing.\r\n\r\n"
    "Do you want to proceed?";
inline constexpr const char* kDeleteAgainQuestion =
    "This annoying message appears to make absolutely sure you want to delete the selected logbook.\r\n\r\n"
    "THIS CANNOT BE UNDONE!\r\n\r\nDo you still want to proceed?";
inline constexpr const char* kDeleted = "The selected logbook has been deleted.";
inline constexpr const char* kNotDeleted = "The selected logbook could not be deleted.\r\nNot all devices support this functon.";

// Sets the master's number of tries to 1 for the reader's own retry rules and
// gives the user's number back exactly once: on restore() or at the end of its life.
class SingleTryScope {
public:
    explicit SingleTryScope(modbus::ModbusLink& link);
    ~SingleTryScope() { restore(); }
    SingleTryScope(const SingleTryScope&) = delete;
    SingleTryScope& operator=(const SingleTryScope&) = delete;

    int savedTries() const { return saved_; }
    bool restored() const { return restored_; }
    void restore();

private:
    modbus::ModbusLink& link_;
    int saved_;
    bool restored_ = false;
};

}  // namespace logdata
