// One transaction of the master, or one burst of bytes that arrived outside
// any, as the communication monitor and the command line's traffic file show
// it. Plain data: the worker fills it, anyone may copy it across threads.
#pragma once

#include "modbus/ModbusCodec.h"

#include <cstdint>
#include <string>

namespace modbus {

enum class TrafficKind { Transaction, StrayInput };

struct TrafficRecord {
    TrafficKind kind = TrafficKind::Transaction;
    // Wall clock (ms since the epoch) when the first request left, or when stray bytes were taken in.
    std::int64_t startedMs = 0;
    // From the first request until the transaction was over, every try included.
    double durationMs = 0;
    // The answered try: from its request until its answer was complete; negative without an answer.
    double responseMs = -1;
    int protocol = ProtocolRtu;
    int slave = 0;
    std::uint8_t functionCode = 0;
    bool write = false;
    int firstRegister = 0;
    int registerCount = 0;
    Bytes request;
    // The last answer as it came off the line (ASCII still in its characters).
    Bytes answer;
    int tries = 0;
    int result = ResultNone;
    int exceptionCode = 0;
    // What the transaction was for, where the caller knows it: "ZUMODE = 3", "identification".
    std::string meaning;
    // The port it went over, as the program names it: "COM9", "tcp://192.0.2.7:4001".
    std::string port;
};

// The columns, in the order the monitor shows them and the files hold them.
enum TrafficColumn : int {
    ColumnTime,
    ColumnSlave,
    ColumnFunction,
    ColumnRegister,
    ColumnCount,
    ColumnRequest,
    ColumnAnswer,
    ColumnDuration,
    ColumnTries,
    ColumnResult,
    ColumnMeaning,
    // Last, so the columns files had before keep their places.
    ColumnPort,
    TrafficColumnCount
};

const char* TrafficColumnTitle(int column);
std::string TrafficColumnText(const TrafficRecord& record, int column);
// As a saved file holds it: the time with its date, as a file outlives the day.
std::string TrafficSavedText(const TrafficRecord& record, int column);

// A transaction that did not end in "Success". Stray input is no failure of ours.
bool TrafficFailed(const TrafficRecord& record);

// "Read registers", "Write registers (alternative 0x6B)", …
std::string TrafficFunctionName(std::uint8_t functionCode);

// Bytes that came while no transaction waited for them.
TrafficRecord StrayTrafficRecord(int protocol, const std::uint8_t* bytes, std::size_t count);

// Local time of day with milliseconds, HH:MM:SS.mmm.
std::string TrafficClockText(std::int64_t msSinceEpoch);
// Local date and time with milliseconds, YYYY-MM-DD HH:MM:SS.mmm.
std::string TrafficDateTimeText(std::int64_t msSinceEpoch);
std::int64_t TrafficNowMs();

}  // namespace modbus
