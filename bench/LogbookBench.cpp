// Timed readout of a long simulated logbook, next to the time its
// transactions take on the wire. Checks that the CSV holds every record.
//
//   setwright-bench-logbook [--records N] [--speeds 115200,9600] [--window]
//
// Each speed starts setwright-sim with --emulate-baud, so every answer is
// delayed by its own time on the wire (the request reaches the simulator at
// once over the pseudo-terminal). --window reads through the log data window
// without emulation instead and prints the time per thousand records, which
// shows whether appending slows down as the data area grows.
#include "logdata/CsvFile.h"
#include "logdata/LogbookReader.h"
#include "logdata/Readerunit.h"
#include "modbus/HeadlessModbus.h"
#include "modbus/TimingTables.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each text answer carries 2 bytes per register, so 64 data bytes here.
constexpr int kTextRegisters = 32;
// This turns bytes into time on the wire: at 9600 bit/s one byte takes about 1.04 ms.
constexpr int kBitsPerCharacter = 10;  // 8 data bits, no parity, 1 stop bit
// The simulator's link is named COM9 in the temporary ports folder, and the link selects port 9 to
// match.
constexpr int kPort = 9;

// The text depends only on i, so checkCsv can rebuild every record. The fields are separated by
// semicolons: a date whose month advances every 28 records, a time, and two totals growing by 7
// and 13. For example, i = 1 gives the totals 1007 and 250013.
std::string recordText(int i)
{
    char line[96];
    std::snprintf(line, sizeof line, "2024-%02d-%02d;%02d:%02d:00;%d;%d", 1 + (i / 28) % 12, 1 + i % 28, i % 24,
                  (i * 7) % 60, 1000 + 7 * i, 250000 + 13 * i);
    return line;
}

// Builds one logbook, Totals, with a header line and records numbered from 1; 0 records give only
// the header.
std::string logbookFile(int records)
{
    std::string text = "[Totals]\nheader=Date;Time;Total;Grand total\n";
    for (int i = 1; i <= records; ++i) text += recordText(i) + "\n";
    return text;
}

// RTU frame sizes of the readout's transactions: request + answer.
struct WireBytes {
    long request = 0;
    long answer = 0;
};

WireBytes readoutBytes(int records)
{
    const int textAnswer = 5 + 2 * kTextRegisters;  // address, code, count, data, CRC
    WireBytes bytes;
    bytes.request += 11, bytes.answer += 8;  // select the logbook (write one register)
    bytes.request += 8, bytes.answer += 7;   // record count
    bytes.request += 8, bytes.answer += 9;   // serial number, two registers
    // Header, first record, then "next" for every further record and the end marker.
    const long texts = 2 + records;
    // Each text request is an 8-byte read. For 10000 records that is 10002 texts: 80016 request
    // bytes and 690138 answer bytes.
    bytes.request += 8 * texts, bytes.answer += textAnswer * texts;
    return bytes;
}

double wireSeconds(long bytes, int speed) { return static_cast<double>(bytes) * kBitsPerCharacter / speed; }

// Keeps the readout's lines in memory for writing the CSV afterwards, and never asks to cancel.
class CollectingSink : public logdata::ReadoutSink {
public:
    void clearLines() override { lines.clear(); }
    void addLine(const QString& line) override { lines.append(line); }
    bool cancelRequested() const override { return false; }
    QStringList lines;
};

// Every line must end in CRLF, so a trailing fragment fails the check. The expected layout is 4
// leading lines, one line per record, one end line and 3 closing lines, so 10000 records give
// 10008 lines.
bool checkCsv(const std::string& path, int records)
{
    const std::string csv = simtest::readFile(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        if (end == std::string::npos) return false;
        lines.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    if (static_cast<int>(lines.size()) != 4 + records + 1 + 3) return false;
    for (int i = 1; i <= records; ++i) {
        char number[16];
        // Each record line starts with its number, zero-padded to 7 digits, and a semicolon, e.g.
        // "0000001;".
        std::snprintf(number, sizeof number, "%07d;", i);
        // Record i sits at line index 3 + i, right after the leading lines at indices 0 to 3.
        if (lines[3 + i] != number + recordText(i)) {
            std::printf("  record %d differs: %s\n", i, lines[3 + i].c_str());
            return false;
        }
    }
    // The line after the records must read NO RECORD FOUND from its ninth character on, and the
    // readout must have needed no retries.
    return lines[4 + records].substr(8) == "NO RECORD FOUND" && lines.back() == "Total number of retries: 0";
}

struct Device {
    // The ports folder is pointed at the temporary directory before the simulator puts COM9 there.
    // dir is declared first, so it exists here and is destroyed last, after link and sim.
    Device(int records, int speed, bool emulate)
    {
        ::setenv("SETWRIGHT_PORTS_DIR", dir.path().c_str(), 1);
        std::vector<std::string> args = {"--speed", std::to_string(speed), "--protocol", "rtu", "--serial", "12345",
                                         "--library", simtest::shippedLibrary(), "--link", dir.file("COM9"),
                                         "--logbooks", dir.write("logbooks.txt", logbookFile(records))};
        if (emulate) args.push_back("--emulate-baud");
        sim = std::make_unique<simtest::SimProcess>(args);
        // The link selects a speed by its index in kSpeeds.
        const int* index = std::find(std::begin(modbus::kSpeeds), std::end(modbus::kSpeeds), speed);
        link.SelectSpeed(static_cast<int>(index - std::begin(modbus::kSpeeds)));
        link.SelectProtocol(1);
        link.SelectPort(kPort);
    }
    testsupport::TempDir dir;
    std::unique_ptr<simtest::SimProcess> sim;
    modbus::HeadlessModbus link;
};

int readAtSpeed(int records, int speed)
{
    // Emulation is on here, so each answer is delayed by its time on the wire.
    Device device(records, speed, true);
    if (!device.sim->started()) {
        std::printf("simulator did not start: %s\n", device.sim->errors().c_str());
        return 1;
    }
    logdata::LogbookReader reader(device.link, kTextRegisters);
    CollectingSink sink;
    QElapsedTimer timer;
    // Only the readout is timed; saving and checking the CSV come afterwards.
    timer.start();
    const logdata::ReadoutResult result = reader.readLogbook("Totals", 0, sink);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    const std::string path = device.dir.file("Totals.csv");
    QString error;
    const bool saved = logdata::writeLinesFile(QString::fromStdString(path), sink.lines, error);
    // A sound result needs the file saved, the readout not aborted and checkCsv passing.
    const bool sound = saved && !result.aborted && checkCsv(path, records);

    const WireBytes bytes = readoutBytes(records);
    // This matches readoutBytes: 3 set-up transactions plus 2 + records texts.
    const long transactions = 5 + records;
    std::printf("%6d bit/s: %d records, %ld transactions in %.1f s (%.2f ms each); errors %d; CSV %s\n", speed,
                records, transactions, seconds, seconds * 1000 / static_cast<double>(transactions), result.errors,
                sound ? "complete and equal to the device's records" : "WRONG");
    // The last figure is measured time over full wire time; 1.05, for example, means 5 % above the
    // line's own time.
    std::printf("              wire time: answers %.1f s, requests and answers %.1f s (%ld + %ld bytes); "
                "measured / full wire time %.2f\n",
                wireSeconds(bytes.answer, speed), wireSeconds(bytes.request + bytes.answer, speed), bytes.request,
                bytes.answer, seconds / wireSeconds(bytes.request + bytes.answer, speed));
    std::fflush(stdout);
    return sound ? 0 : 1;
}

int readThroughWindow(int records)
{
    // Without emulation, the figures show the program's own cost per thousand records.
    Device device(records, 115200, false);
    if (!device.sim->started()) return 1;
    logdata::TLogdataForm form(device.link, kTextRegisters);
    QSignalSpy listed(&form, &logdata::TLogdataForm::logbooksListed);
    form.show();
    // Waits up to 10 s for the window to list its logbooks before reading.
    if (!listed.wait(10000)) return 1;
    QElapsedTimer timer;
    std::vector<double> perThousand;
    // The timer starts at record 1 and restarts at each thousandth record. So the first figure
    // covers 999 records and each later one covers 1000.
    QObject::connect(&form, &logdata::TLogdataForm::recordRead, [&](long record, int) {
        if (record == 1) timer.start();
        if (record % 1000 == 0) perThousand.push_back(static_cast<double>(timer.restart()));
    });
    form.findChild<QPushButton*>(QStringLiteral("btnReadData"))->click();
    std::printf("window, no line emulation: ms per 1000 records:");
    for (const double ms : perThousand) std::printf(" %.0f", ms);
    std::printf("\n");
    // Only the line count is checked here, with the same layout as checkCsv.
    return form.dataLines().size() == 4 + records + 1 + 3 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults to offscreen so the bench runs without a display; a platform set in the environment
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int records = 10000;
    std::vector<int> speeds = {115200, 9600};
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        // A flag without its value falls through to the usage branch; atoi gives 0 for a
        // non-number.
        if (!std::strcmp(argv[i], "--records") && i + 1 < argc) {
            records = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--speeds") && i + 1 < argc) {
            speeds.clear();
            for (const QString& s : QString::fromLatin1(argv[++i]).split(',')) speeds.push_back(s.toInt());
        } else if (!std::strcmp(argv[i], "--window")) {
            window = true;
        } else {
            std::printf("usage: %s [--records N] [--speeds 115200,9600] [--window]\n", argv[0]);
            return 2;
        }
    }
    // --window ignores --speeds and runs at 115200 bit/s.
    if (window) return readThroughWindow(records);
    int failures = 0;
    // Each speed starts its own simulator, and the exit status is 1 if any speed failed.
    for (const int speed : speeds) failures += readAtSpeed(records, speed);
    return failures == 0 ? 0 : 1;
}
