/*
 * Serves logbook registers from a list of logbooks, built either from fixed sample data or from a
 * text file. Reads switch on the start register only. Plain registers report counts, selection,
 * name and header, while reading a navigation register first moves the record cursor and then
 * answers with the record under it. Writes only change the selection or clear a logbook, and both
 * put the cursor back before the first record, as setBooks does.
 */
#include "sim/Logbooks.h"

#include "modbus/DeviceRegisters.h"
#include "sim/RegisterStore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace sim {

namespace reg = modbus::reg;

std::vector<Logbook> Logbooks::generated()
{
    std::vector<Logbook> books(3);
    books[0].name = "Totals";
    books[0].header = "Date;Time;Total;Grand total";
    for (int d = 1; d <= 5; ++d) {
        char line[80];
        // Day 2 gives a total of 2500 and a grand total of 102500.
        std::snprintf(line, sizeof line, "2024-05-%02d;23:59:00;%d;%d", d, 1250 * d, 100000 + 1250 * d);
        books[0].records.push_back(line);
    }
    books[1].name = "Events";
    books[1].header = "Date;Time;Event";
    books[1].records = {"2024-05-01;08:00:12;Power on", "2024-05-02;14:31:07;Alarm high flow",
                        "2024-05-02;14:35:40;Alarm cleared"};
    // Calibration has a header and no records, so any read of its records answers the end marker.
    books[2].name = "Calibration";
    books[2].header = "Date;Time;K-factor";
    return books;
}

bool Logbooks::loadFile(const std::string& path, std::vector<Logbook>& books, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read logbooks from " + path;
        return false;
    }
    // Cleared only once the file is open, so an unreadable path leaves the caller's list
    // untouched.
    books.clear();
    std::string line;
    // Counts every line, skipped ones too, so an error names the line as it stands in the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            books.push_back(Logbook{line.substr(1, line.size() - 2), {}, {}, false, false});
        } else if (books.empty()) {
            error = path + ":" + std::to_string(number) + ": a record before the first [logbook]";
            return false;
        } else if (line.rfind("header=", 0) == 0) {
            books.back().header = line.substr(7);
        } else if (line == "fail=name") {
            books.back().nameFails = true;
        } else if (line == "fail=end") {
            books.back().neverEnds = true;
        } else {
            books.back().records.push_back(line);
        }
    }
    return true;
}

void Logbooks::setBooks(std::vector<Logbook> books)
{
    books_ = std::move(books);
    selection_ = 0;
    cursor_ = -1;
}

bool Logbooks::covers(std::uint16_t address) { return address >= reg::LogbookFirst && address <= reg::LogbookLast; }

const Logbook* Logbooks::selected() const { return selection_ < books_.size() ? &books_[selection_] : nullptr; }

std::string Logbooks::recordText() const
{
    const Logbook* book = selected();
    // A neverEnds book with records repeats its last record whenever the cursor has run past the
    // end; an empty one still gives the end marker.
    if (book && book->neverEnds && !book->records.empty() && cursor_ >= static_cast<long>(book->records.size()))
        return book->records.back();
    if (!book || cursor_ < 0 || cursor_ >= static_cast<long>(book->records.size())) return reg::LogbookEndMarker;
    return book->records[static_cast<std::size_t>(cursor_)];
}

int Logbooks::read(std::uint16_t address, int count, Bytes& wire)
{
    const Logbook* book = selected();
    const long records = book ? static_cast<long>(book->records.size()) : 0;
    switch (address) {
    case reg::LogbookCount:
        wire = numberToWire(books_.size(), count);
        return 0;
    case reg::LogbookSelect:
        wire = numberToWire(selection_, count);
        return 0;
    case reg::LogbookRecordCount:
        wire = numberToWire(static_cast<std::uint64_t>(records), count);
        return 0;
    case reg::LogbookRecordNumber:
        // Numbered from 1: cursor 0 reads 1, and before the first record it reads 0.
        wire = numberToWire(static_cast<std::uint64_t>(cursor_ < 0 ? 0 : cursor_ + 1), count);
        return 0;
    case reg::LogbookName:
        if (book && book->nameFails) return 4;
        // The name ends at the first ';'; what follows is the device's own business.
        wire = textToWire(book ? book->name + ";" + std::to_string(selection_) : std::string(), count, 0);
        return 0;
    case reg::LogbookHeader:
        wire = textToWire(book ? book->header : std::string(), count, 0);
        return 0;
    case reg::LogbookCurrentRecord:
        break;
    case reg::LogbookFirstRecord:
        cursor_ = 0;
        break;
    case reg::LogbookNextRecord:
        // With 3 records, Next from -1 gives 0, then 1, 2 and 3, which is the end marker and where
        // it stays; Previous stops at -1.
        cursor_ = std::min(cursor_ + 1, records);
        break;
    case reg::LogbookPreviousRecord:
        cursor_ = std::max(cursor_ - 1, -1L);
        break;
    case reg::LogbookLastRecord:
        cursor_ = records - 1;
        break;
    case reg::LogbookClear:
        // Without clearing support the register reads as absent, exception 2.
        if (!clearing_) return 2;
        wire = numberToWire(0, count);
        return 0;
    default:
        return 2;
    }
    wire = textToWire(recordText(), count, 0);
    return 0;
}

int Logbooks::write(std::uint16_t address, const Bytes& wire)
{
    // Only the first register's value counts, taken from at most its first two bytes.
    const std::uint64_t value = wireToNumber(Bytes(wire.begin(), wire.begin() + std::min<std::size_t>(2, wire.size())));
    if (address == reg::LogbookSelect) {
        if (value >= books_.size()) return 3;
        selection_ = static_cast<std::size_t>(value);
        cursor_ = -1;
        return 0;
    }
    if (address == reg::LogbookClear && clearing_) {
        // The value is the base plus the logbook's index, so base + 1 clears logbook 1; values
        // below the base or beyond the last logbook are refused with 3.
        if (value < reg::LogbookClearBase || value - reg::LogbookClearBase >= books_.size()) return 3;
        books_[static_cast<std::size_t>(value - reg::LogbookClearBase)].records.clear();
        cursor_ = -1;
        return 0;
    }
    // Everything else of the logbooks is read-only, or not held at all.
    return 2;
}

void Logbooks::addValues(std::map<std::string, std::string>& out) const
{
    for (std::size_t i = 0; i < books_.size(); ++i) {
        // The map sorts keys as text, so logbook.10 comes before logbook.2.
        out["logbook." + std::to_string(i)] = books_[i].name + ";" + std::to_string(books_[i].records.size());
    }
}

}  // namespace sim
