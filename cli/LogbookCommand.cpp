// The device's logbooks: list, read one into a CSV file, delete one.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/JsonText.h"
#include "cli/LogbookChartRun.h"
#include "cli/TextProgress.h"
#include "logdata/CsvFile.h"
#include "logdata/LogbookReader.h"
#include "logdata/ReadoutText.h"
#include "platform/AtomicFile.h"
#include "platform/MessageSeam.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace cli {
namespace {

// Collects the readout's lines as the log data window keeps them for saving.
// Nobody watches a script to cancel it: a device that never reports the end of
// its logbook is stopped well past the records it announced.
class CollectingSink : public logdata::ReadoutSink {
public:
    void clearLines() override { lines.clear(); }
    void addLine(const QString& line) override { lines << line; }
    void recordRead(long recordNumber, int recordCount) override
    {
        lastRecord = recordNumber;
        announced = recordCount;
        ProgressLine::draw(static_cast<int>(recordNumber), recordCount,
                           "record " + std::to_string(recordNumber) +
                               (recordCount > 0 ? " of " + std::to_string(recordCount) : std::string()));
    }
    // Records logged during the readout still fit; an unknown count sets no bound.
    bool cancelRequested() const override
    {
        // With 250 records announced, the readout is stopped once record 500 (250 + max(250, 100))
        // has come in; with 20 announced, at record 120. `stopped` latches, so every later call
        // also asks for the stop, though the method is const.
        if (announced > 0 && lastRecord >= static_cast<long>(announced) + std::max(announced, 100)) stopped = true;
        return stopped;
    }

    QStringList lines;
    long lastRecord = 0;
    int announced = 0;
    mutable bool stopped = false;  // the bound ended the readout, not the device
};

// The logbook named by its name (letter case aside) or by its device index.
const logdata::LogbookEntry* findLogbook(const std::vector<logdata::LogbookEntry>& entries, const std::string& wanted)
{
    // Names are tried before indexes. A logbook named "3" is therefore found for "3" even when
    // another logbook has index 3.
    const QString name = QString::fromStdString(wanted);
    for (const auto& entry : entries)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) return &entry;
    bool isNumber = false;
    const int index = name.toInt(&isNumber);
    if (isNumber)
        for (const auto& entry : entries)
            if (entry.index == index) return &entry;
    return nullptr;
}

constexpr const char* kSaveTitle = "Logdata - save to file...";
constexpr const char* kStandardOutput = "standard output";

// The readout as the log data window saves it; "-" is standard output.
bool saveReadout(const QStringList& lines, const std::string& out, QString& error)
{
    // Before the readout is written to standard output, stdout is flushed so that earlier printf
    // text comes first. A failed write is described from errno as writeAll left it.
    if (out != "-") return logdata::writeLinesFile(QString::fromStdString(out), lines, error);
    std::fflush(stdout);
    if (platform::writeAll(STDOUT_FILENO, logdata::linesFileContent(lines))) return true;
    error = QString::fromStdString(platform::saveFailureText(kStandardOutput, errno));
    return false;
}

int readLogbook(logdata::LogbookReader& reader, const logdata::LogbookEntry& entry, const std::string& out,
                const std::string& chart)
{
    CollectingSink sink;
    // The readout runs to its end, an abort or the sink's bound before anything is saved.
    const logdata::ReadoutResult result = reader.readLogbook(entry.name, entry.index, sink);
    ProgressLine::finish();
    QString error;
    // Saving and drawing come before the outcome checks below. An aborted or bounded readout
    // therefore still leaves the records it got in the file, and the message then says where they
    // are.
    if (!out.empty() && !saveReadout(sink.lines, out, error)) {
        tell(kSaveTitle, "The data could not be saved to " + out + ".\r\n" + error.toStdString());
        return ExitRefused;
    }
    if (!chart.empty()) {
        std::string chartError;
        if (!drawLogbookChart(sink.lines, chart, chartError)) {
            tell("", chartError);
            return ExitRefused;
        }
        // A picture sent to standard output has no path to report.
        if (chart != "-") std::fprintf(stderr, "Chart saved to %s\n", printable(chart).c_str());
    }
    // An empty `out` means only a chart was asked for. runLogbook never lets both targets be empty
    // for a book.
    const std::string where = out.empty() ? "the chart" : out == "-" ? std::string(kStandardOutput) : out;
    const std::string records = logdata::recordsText(result.recordsRead()).toStdString();
    if (result.aborted) {
        tell("", "Readout NOT successful after " + records + "; they are in " + where);
        return ExitRefused;
    }
    if (sink.stopped) {
        tell("", "Readout stopped after " + records + ": the device announced " +
                     std::to_string(sink.announced) + " records but did not end the logbook; they are in " + where);
        return ExitRefused;
    }
    if (!out.empty())
        std::fprintf(stderr, "Readout ended: %s, saved to %s\n", records.c_str(), printable(where).c_str());
    else
        std::fprintf(stderr, "Readout ended: %s\n", records.c_str());
    return ExitSuccess;
}

int clearLogbook(logdata::LogbookReader& reader, const logdata::LogbookEntry& entry)
{
    using platform::MessageAnswer;
    using platform::MessageButtons;
    using platform::MessageIcon;
    // Both questions must be answered Yes. Any other answer to either one returns ExitRefused
    // without touching the device.
    const std::string title = std::string(logdata::kDeleteTitle) + " " + entry.name.toStdString();
    for (const char* question : {logdata::kDeleteQuestion, logdata::kDeleteAgainQuestion}) {
        if (platform::showMessage({title, question, MessageIcon::Warning, MessageButtons::YesNo}) !=
            MessageAnswer::Yes)
            return ExitRefused;
    }
    if (!reader.clearLogbook(entry.index)) {
        tell(logdata::kDeleteTitle, logdata::kNotDeleted);
        return ExitRefused;
    }
    tell(logdata::kDeleteTitle, logdata::kDeleted);
    return ExitSuccess;
}

}  // namespace

int runLogbook(const CliOptions& options)
{
    // Exactly one of --list, --book and --clear must be given. --book needs --out or --chart, and
    // --chart goes only with --book. --out and --chart cannot both be "-", because both would
    // write to standard output.
    const int actions = (options.list ? 1 : 0) + (options.book.empty() ? 0 : 1) + (options.clear.empty() ? 0 : 1);
    const bool toFiles = !options.out.empty() || !options.chart.empty();
    if (actions != 1 || (!options.book.empty() && !toFiles) || (options.book.empty() && !options.chart.empty()) ||
        (options.out == "-" && options.chart == "-")) {
        tell("", "logbook needs one of --list, --book NAME|INDEX --out FILE.csv [--chart FILE.png], --clear NAME|INDEX");
        return ExitUsage;
    }
    if (options.json && !options.list) {
        tell("", "logbook's --json goes with --list: a logbook's readout is CSV");
        return ExitUsage;
    }
    // Known before the readout, not after it: a readout takes minutes.
    for (const std::string& target : {options.out, options.chart}) {
        // Only a book readout writes files, and "-" is not a file, so only those targets are
        // checked here.
        if (options.book.empty() || target.empty() || target == "-") continue;
        if (const std::string problem = platform::saveTargetProblem(target); !problem.empty()) {
            tell(kSaveTitle, "The data could not be saved to " + target + ".\r\n" + problem);
            return ExitRefused;
        }
    }
    DeviceSession session;
    if (const int status = connectDevice(options, session, false); status != ExitSuccess) return status;
    logdata::LogbookReader reader(session.link, session.controller.device.logbookTextRegisters());
    // The reader's own retry rules count on one try per request.
    logdata::SingleTryScope singleTry(session.link);
    // -1 stays below zero when the list could not be read. That separates a failed listing from a
    // device that truly has no logbooks.
    int announced = -1;
    const std::vector<logdata::LogbookEntry> entries = reader.listLogbooks({}, &announced);
    if (announced < 0) {
        // An empty list would say the device has no logbooks.
        tell("", "Unable to read the list of logbooks from the device.");
        return ExitRefused;
    }
    if (options.list && options.json) {
        std::vector<JsonObject> objects;
        for (const auto& entry : entries)
            objects.push_back(JsonObject().number("index", entry.index).text("name", entry.name.toUtf8().toStdString()));
        std::fputs(jsonList(objects).c_str(), stdout);
        return ExitSuccess;
    }
    if (options.list) {
        // The names are the device's: shown, never acted on by the terminal.
        for (const auto& entry : entries)
            std::printf("%d: %s\n", entry.index, printable(entry.name.toUtf8().toStdString()).c_str());
        return ExitSuccess;
    }
    // Past the list branches, the checks above leave exactly one of --book and --clear set.
    const std::string wanted = options.book.empty() ? options.clear : options.book;
    const logdata::LogbookEntry* entry = findLogbook(entries, wanted);
    if (entry == nullptr) {
        tell("", "The device has no logbook " + wanted + ".");
        return ExitRefused;
    }
    // An empty --book means --clear was given.
    return options.book.empty() ? clearLogbook(reader, *entry) : readLogbook(reader, *entry, options.out, options.chart);
}

}  // namespace cli
