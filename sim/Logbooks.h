// The device's logbooks behind registers 8192 to 8224: a selected logbook,
// a record cursor moved by reading the navigation registers, and clearing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

struct Logbook {
    std::string name;
    std::string header;
    std::vector<std::string> records;
    bool nameFails = false;  // reading its name answers "slave device failure"
    bool neverEnds = false;  // past the last record it repeats it instead of the end marker
};

class Logbooks {
public:
    // A few logbooks with plausible records, the same on every run.
    static std::vector<Logbook> generated();
    // Reads logbooks from a text file:
    //   [Name]           starts a logbook
    //   header=TEXT      its header line
    //   fail=name        reading its name fails (a sick device)
    //   fail=end         the logbook never reports its end (a sick device)
    //   any other line   one record
    //   # ...            comment; empty lines are skipped
    static bool loadFile(const std::string& path, std::vector<Logbook>& books, std::string& error);

    void setBooks(std::vector<Logbook> books);
    void setClearingSupported(bool supported) { clearing_ = supported; }
    const std::vector<Logbook>& books() const { return books_; }

    static bool covers(std::uint16_t address);
    // Fills 2·count wire bytes for a read starting at `address`; returns 0
    // or the exception code (2 for a register the logbooks do not hold).
    int read(std::uint16_t address, int count, Bytes& wire);
    // A write starting at `address` with the register values in wire order;
    // returns 0 or the exception code.
    int write(std::uint16_t address, const Bytes& wire);

    // "logbook.N = name;records" for the dump.
    void addValues(std::map<std::string, std::string>& values) const;

private:
    const Logbook* selected() const;
    std::string recordText() const;

    std::vector<Logbook> books_;
    bool clearing_ = true;
    std::size_t selection_ = 0;
    long cursor_ = -1;  // index of the current record; -1 before the first, size() past the last
};

}  // namespace sim
