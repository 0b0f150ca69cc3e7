// A simulated instrument with logbooks from a file, and the program's master
// on the other end of its pseudo-terminal.
#pragma once

#include "modbus/HeadlessModbus.h"
#include "sim/Logbooks.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QDateTime>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace logtest {

// Logbooks in the simulator's file form.
inline std::string logbookFile(const std::vector<sim::Logbook>& books)
{
    std::string text;
    for (const auto& book : books) {
        text += "[" + book.name + "]\n";
        if (!book.header.empty()) text += "header=" + book.header + "\n";
        if (book.nameFails) text += "fail=name\n";
        for (const auto& record : book.records) text += record + "\n";
    }
    return text;
}

// `count` records of a flow totaliser, different on every line.
inline std::vector<std::string> totalRecords(int count)
{
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i) {
        records.push_back("2024-05-" + std::to_string(1 + i % 28) + ";" + std::to_string(i % 24) + ":00:00;" +
                          std::to_string(1000 + 7 * i) + ";" + std::to_string(250000 + 13 * i));
    }
    return records;
}

// 1 May 2024, 13:45:10.
inline QDateTime fixedClock() { return QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10)); }

constexpr int kPort = 9;
constexpr int kTextRegisters = 32;

struct LogbookSim {
    // `openLink` false leaves the port to another master.
    explicit LogbookSim(const std::vector<sim::Logbook>& books, std::vector<std::string> extra = {},
                        std::uint32_t serial = 12345, bool openLink = true)
    {
        ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1);
        std::vector<std::string> args = {"--model", "S482-P", "--version", "030700", "--serial",
                                         std::to_string(serial), "--protocol", "rtu", "--library",
                                         simtest::shippedLibrary(), "--link", ports.file("COM9"), "--logbooks",
                                         ports.write("logbooks.txt", logbookFile(books)), "--dump",
                                         ports.file("dump.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<simtest::SimProcess>(args);
        link.SelectProtocol(1);
        link.SetResponseTimeout(150);
        if (openLink) link.SelectPort(kPort);
    }
    ~LogbookSim() { ::unsetenv("SETWRIGHT_PORTS_DIR"); }

    // "name;records" of logbook `index` as the simulator holds it now.
    std::string heldBook(int index)
    {
        return simtest::dumpValue(sim->dump(ports.file("dump.txt")), "logbook." + std::to_string(index));
    }

    testsupport::TempDir ports;
    std::unique_ptr<simtest::SimProcess> sim;
    modbus::HeadlessModbus link;
};

}  // namespace logtest
