/*
 * Keeps one CSV change log per instrument. Recorder chains itself into the controller's
 * parameterSent listener and turns each parameter sent, and a point's paired factor, into an
 * Entry. Each entry is appended as one whole line to the file pathFor names, with headerLine
 * passed along. Entries that reach disk are also kept in memory, so readBack can swap the file's
 * tail when a read-back shows a value was not kept, or append new lines when the tail no longer
 * matches. Values are shown through the controller's live parameter, with notes recomputed for the
 * very value shown.
 */
#include "controller/ChangeLog.h"

#include "controller/ConfigurationDiff.h"
#include "controller/Datacontrollerclass.h"
#include "controller/SpreadsheetCells.h"
#include "controller/WriteVerification.h"
#include "definitions/Stringhelperclass.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "platform/AtomicFile.h"
#include "platform/CsvFields.h"
#include "platform/LineAppender.h"
#include "platform/NetworkPorts.h"
#include "platform/WritableDirectory.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace changelog {
namespace {

// readBack marks only entries whose result is exactly this text.
constexpr const char* kWritten = "written";

// Every entry stays one row of one line even when a text holds the separator or a line end.
const csv::Style kLogStyle{.separator = ';'};

// As shownAs, for `value` or else the value the parameter holds.
std::string shownValue(DataController& controller, const Parameter& parameter, const ValueSnapshot* value = nullptr)
{
    // The controller's own parameter is looked up by name, because the one passed in may be a
    // copy. With none of that name, the given parameter is shown as it stands and `value` is
    // ignored.
    Parameter* live = controller.FindParameter(parameter.getName());
    if (live == nullptr) return parameter.isText() ? parameter.getTextValue() : configdiff::shownValue(parameter);
    // The live value is saved first and put back afterwards, with notes recomputed both times, so
    // the controller ends as it began. With a null `value`, the live value is shown as it is.
    const ValueSnapshot held = live->snapshot();
    if (value != nullptr) live->restore(*value);
    controller.ComputeNotes();
    const std::string text = live->isText() ? live->getTextValue() : configdiff::shownValue(*live);
    if (value != nullptr) {
        live->restore(held);
        controller.ComputeNotes();
    }
    return text;
}

}  // namespace

std::string shownAs(DataController& controller, const Parameter& parameter, const ValueSnapshot& value)
{
    return shownValue(controller, parameter, &value);
}

namespace {

std::string fileText(const std::string& path)
{
    // A missing or unreadable file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string directory()
{
    const std::string folder = platform::writablePath("changes");
    // Errors are ignored and the path is returned anyway; a failure only shows when something is
    // written there.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string pathFor(const Device& device)
{
    // directory() runs on every call, so the folder is made again if someone removed it.
    return directory() + "/" + device.model + "-" + device.getSerialText() + ".csv";
}

std::string headerLine()
{
    return "Date and time;Front end;Port;Slave address;Parameter;Caption;Value before;Value written;Result\r\n";
}

std::string lineText(const Entry& entry)
{
    using spreadsheet::cell;
    // Every text field passes through spreadsheet::cell before csv::line; the slave number goes
    // out as plain digits.
    return csv::line({cell(entry.dateTime), cell(entry.frontEnd), cell(entry.port), std::to_string(entry.slave),
                      cell(entry.name), cell(entry.caption), cell(entry.valueBefore), cell(entry.valueWritten),
                      cell(entry.result)},
                     kLogStyle);
}

std::string rowLine(const std::vector<std::string>& row, const std::function<std::string(const std::string&)>& shown)
{
    // A copy of the row: `shown`, when set, rewrites each field, and no cell guard is added.
    std::vector<std::string> fields = row;
    if (shown)
        for (std::string& field : fields) field = shown(field);
    return csv::joined(fields, kLogStyle);
}

namespace {

std::vector<std::string> unguarded(std::vector<std::string> row)
{
    // spreadsheet::text undoes the guard that lineText added through spreadsheet::cell.
    for (std::string& cell : row) cell = spreadsheet::text(cell);
    return row;
}

}  // namespace

std::vector<std::vector<std::string>> rowsOf(const std::string& text)
{
    // The log is parsed with the same style it was written with, so quoted separators and line
    // ends stay inside their field.
    std::vector<std::vector<std::string>> rows = csv::rows(text, kLogStyle);
    for (std::vector<std::string>& row : rows) row = unguarded(std::move(row));
    return rows;
}

// previous_ keeps the listener that was already set, so the new listener can chain to it and the
// destructor can put it back. By default, a parameter never read in this session has an empty
// value before.
Recorder::Recorder(DataController& controller, std::string frontEnd)
    : controller_(controller), frontEnd_(std::move(frontEnd)), previous_(controller.parameterSent),
      valueBefore_([this](const Parameter& parameter) {
          // The device's value as this session last read it.
          if (!parameter.origin.lastRead) return std::string();
          return shownValue(controller_, parameter, &*parameter.origin.lastRead);
      })
{
    // The listener that was already set is told first. Recorders must be destroyed in reverse
    // order of creation, because each one restores exactly the listener it found.
    controller_.parameterSent = [this](const Parameter& parameter, int result) {
        if (previous_) previous_(parameter, result);
        record(parameter, result);
        // A linearization point goes out as a pair: its factor was sent with it.
        const std::string factor = DataController::PairedFactorName(parameter.getName());
        if (const Parameter* paired = factor.empty() ? nullptr : controller_.FindParameter(factor))
            record(*paired, result);
    };
}

Recorder::~Recorder() { controller_.parameterSent = previous_; }

void Recorder::setValueBefore(std::function<std::string(const Parameter&)> valueBefore)
{
    valueBefore_ = std::move(valueBefore);
}

void Recorder::setPortName(std::string portName) { portName_ = std::move(portName); }

void Recorder::record(const Parameter& parameter, int result)
{
    Entry entry;
    entry.dateTime = stringhelper::dateTimeText(stringhelper::localNow());
    entry.frontEnd = frontEnd_;
    entry.port = portName_;
    // A name given with setPortName wins. Otherwise the link's selected port is used, and the port
    // stays empty when there is no link.
    if (entry.port.empty() && controller_.Link() != nullptr)
        entry.port = platform::portDisplayName(controller_.Link()->SelectedPort());
    entry.slave = controller_.transfer().slave();
    entry.name = parameter.getName();
    entry.caption = parameter.getText();
    if (valueBefore_) entry.valueBefore = valueBefore_(parameter);
    const ValueSnapshot sent = parameter.snapshot();
    entry.valueWritten = shownValue(controller_, parameter, &sent);
    // Any result other than TransactionOk is logged as "not written".
    entry.result = result == modbus::TransactionOk ? kWritten : "not written";
    // Only lines that reached disk go into logged_, so readBack's tail comparison covers exactly
    // this recorder's lines.
    if (append(entry)) logged_.push_back(entry);
}

bool Recorder::append(const Entry& entry)
{
    const bool whole = platform::appendLineWhole(pathFor(controller_.device), lineText(entry), headerLine());
    // Once a line fails, allLogged_ stays false; nothing sets it back.
    if (!whole) allLogged_ = false;
    return whole;
}

void Recorder::readBack(const verify::Outcome& outcome)
{
    if (!outcome.readBack) return;
    // `now` is a copy of logged_ that is edited in place, so index i of both vectors is the same
    // line.
    std::vector<Entry> now = logged_;
    std::vector<Entry> changed;
    for (const configdiff::Difference& difference : outcome.differences) {
        const Parameter* held = controller_.FindParameter(difference.name);
        if (held == nullptr) continue;
        // A null value shows what the controller holds after the read-back. Every "written" line
        // of that name is marked, so two writes of one parameter both change.
        const std::string kept = "not kept, the device holds " + shownValue(controller_, *held, nullptr);
        for (Entry& entry : now) {
            if (entry.name != difference.name || entry.result != kWritten) continue;
            entry.result = kept;
            changed.push_back(entry);
        }
    }
    // When every value was kept, the file is left untouched.
    if (changed.empty()) return;
    std::string before;
    std::string after;
    for (std::size_t i = 0; i < logged_.size(); ++i) {
        before += lineText(logged_[i]);
        after += lineText(now[i]);
    }
    const std::string path = pathFor(controller_.device);
    const std::string text = fileText(path);
    // The tail is swapped only when the file ends with exactly this recorder's lines. Then header
    // + others' lines + before becomes header + others' lines + after, written atomically.
    if (text.size() >= before.size() && text.compare(text.size() - before.size(), before.size(), before) == 0 &&
        platform::writeFileAtomically(path, text.substr(0, text.size() - before.size()) + after)) {
        logged_ = std::move(now);
        return;
    }
    // Otherwise each changed entry is added as a new line, with the current time and an empty
    // value before. These lines are not added to logged_.
    for (Entry& entry : changed) {
        entry.dateTime = stringhelper::dateTimeText(stringhelper::localNow());
        entry.valueBefore.clear();
        append(entry);
    }
}

}  // namespace changelog
