/*
 * Turns traffic records into the texts of the monitor's columns and of saved traffic files, and
 * builds records for stray input. TrafficColumnText chooses the text for each column and leaves
 * transaction-only columns blank for stray input. TrafficSavedText differs from it only in the
 * time column, which also gets a date. The time helpers turn the wall-clock milliseconds kept in a
 * record into local time of day, with or without the date.
 */
#include "modbus/TrafficRecord.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace modbus {
namespace {

// The traffic log's frame rendering, without its doubled and trailing spaces.
std::string frameColumn(int protocol, const Bytes& bytes)
{
    const std::string rendered = FrameText(protocol, bytes.data(), bytes.size());
    std::string text;
    // A space is kept only when it follows a character other than a space. This drops leading
    // spaces and squeezes runs of spaces to one, and the loop below trims the trailing space. For
    // example, "  01  03 " becomes "01 03".
    for (char c : rendered)
        if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Formats with one decimal place. For example, 12.345 becomes "12.3".
std::string decimal(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

}  // namespace

// A column outside the enumeration gets an empty title.
const char* TrafficColumnTitle(int column)
{
    switch (column) {
    case ColumnTime: return "Time";
    case ColumnSlave: return "Slave";
    case ColumnFunction: return "Function";
    case ColumnRegister: return "Register";
    case ColumnCount: return "Count";
    case ColumnRequest: return "Request";
    case ColumnAnswer: return "Answer";
    case ColumnDuration: return "ms";
    case ColumnTries: return "Tries";
    case ColumnResult: return "Result";
    case ColumnMeaning: return "Meaning";
    case ColumnPort: return "Port";
    default: return "";
    }
}

// The named codes are the read and write functions of the supported communication modes.
std::string TrafficFunctionName(std::uint8_t functionCode)
{
    switch (functionCode) {
    case 0x03: return "Read registers";
    case 0x10: return "Write registers";
    case 0x6A: return "Read registers (alternative 0x6A)";
    case 0x6B: return "Write registers (alternative 0x6B)";
    case kVseriesReadCode: return "Read registers (V series 0x6C)";
    case kVseriesWriteCode: return "Write registers (V series 0x6D)";
    // Any other code is shown in two-digit hex. For example, 0x05 becomes "Function 0x05".
    default: {
        char text[24];
        std::snprintf(text, sizeof text, "Function 0x%02X", functionCode);
        return text;
    }
    }
}

// Stray input never counts as a failure, whatever its result field holds.
bool TrafficFailed(const TrafficRecord& record)
{
    return record.kind == TrafficKind::Transaction && record.result != ResultSuccess;
}

// Stray input leaves the slave, register, count, duration, tries and result columns blank, because
// those belong only to a transaction.
std::string TrafficColumnText(const TrafficRecord& record, int column)
{
    const bool stray = record.kind == TrafficKind::StrayInput;
    switch (column) {
    case ColumnTime: return TrafficClockText(record.startedMs);
    case ColumnSlave: return stray ? std::string() : std::to_string(record.slave);
    case ColumnFunction: {
        if (stray) return "Stray input";
        std::string name = TrafficFunctionName(record.functionCode);
        // Only the read and write exception results get the suffix; other failures show only in
        // the Result column.
        if (record.result == ResultReadException || record.result == ResultWriteException) name += ": exception";
        return name;
    }
    case ColumnRegister: return stray ? std::string() : std::to_string(record.firstRegister);
    case ColumnCount: return stray ? std::string() : std::to_string(record.registerCount);
    case ColumnRequest: return frameColumn(record.protocol, record.request);
    case ColumnAnswer: {
        // Stray bytes need not be a frame: they are shown byte by byte.
        const int rendering = stray ? ProtocolRtu : record.protocol;
        return frameColumn(rendering, record.answer);
    }
    case ColumnDuration: return stray ? std::string() : decimal(record.durationMs);
    case ColumnTries: return stray ? std::string() : std::to_string(record.tries);
    case ColumnResult: return stray ? std::string() : ResultText(record.result, record.exceptionCode);
    case ColumnMeaning: return record.meaning;
    case ColumnPort: return record.port;
    default: return {};
    }
}

// The record keeps the raw bytes as its answer and a printable form as its meaning. Its slave,
// function and result fields stay at their defaults, because the column texts do not show them for
// stray input.
TrafficRecord StrayTrafficRecord(int protocol, const std::uint8_t* bytes, std::size_t count)
{
    TrafficRecord record;
    record.kind = TrafficKind::StrayInput;
    record.startedMs = TrafficNowMs();
    record.protocol = protocol;
    record.answer.assign(bytes, bytes + count);
    // What a printer on the line would have made of it, on one line.
    ReceivedTextState state;
    // A fresh state, so nothing carries over from an earlier burst.
    std::string text = ReceivedText(bytes, count, state);
    // Each search starts again where the last pair was removed, so every CR LF pair is taken out
    // and the text ends up on one line.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 2);
    record.meaning = std::move(text);
    return record;
}

// Wall-clock milliseconds, which may jump when the system clock is set; durations are measured
// elsewhere with a steady clock.
std::int64_t TrafficNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {

// Converts with POSIX localtime_r into a local struct, so the function shares no static buffer
// between threads.
std::tm localTime(std::int64_t msSinceEpoch)
{
    // The whole seconds go to the calendar conversion, and the callers add the milliseconds
    // themselves.
    const std::time_t seconds = static_cast<std::time_t>(msSinceEpoch / 1000);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    return local;
}

}  // namespace

// For example, 45,296,789 ms past a midnight in UTC+0 becomes "12:34:56.789". "HH:MM:SS.mmm" is 12
// characters, so the text fits in 16.
std::string TrafficClockText(std::int64_t msSinceEpoch)
{
    const std::tm local = localTime(msSinceEpoch);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(msSinceEpoch % 1000));
    return text;
}

std::string TrafficDateTimeText(std::int64_t msSinceEpoch)
{
    const std::tm local = localTime(msSinceEpoch);
    char date[16];
    // The modulos keep each field within its width, so "YYYY-MM-DD " (11 characters) fits in the
    // 16-character buffer.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d ", (local.tm_year + 1900) % 10000, (local.tm_mon + 1) % 100,
                  local.tm_mday % 100);
    return date + TrafficClockText(msSinceEpoch);
}

// Only the time column differs from the monitor's text.
std::string TrafficSavedText(const TrafficRecord& record, int column)
{
    return column == ColumnTime ? TrafficDateTimeText(record.startedMs) : TrafficColumnText(record, column);
}

}  // namespace modbus
