/*
 * Prepares a write that sends only the values that differ from the device. readBeforeWriting picks
 * the parameters a write of the chosen menus would send, reads them from the device, and reports
 * an interruption, a failed read or a partial read; it returns nothing when the write has to stop.
 * printWritePlan runs that read under GracefulStop, builds the plan, and prints it as a diff-style
 * table with its own count line. planChangedWrite hands the plan back to its caller and returns a
 * status only when the read failed or there is nothing to write.
 */
#include "cli/ChangedWrite.h"

#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/DifferenceTable.h"
#include "cli/SignalCleanup.h"
#include "controller/Datacontrollerclass.h"

#include <cstdio>

namespace cli {
namespace {

// Shared ending for every path that stops before anything is sent.
constexpr const char* kNothingWritten = "Nothing was written to the device.";

// The read before the write, said where it did not give every value; an empty result when it cannot go on.
std::optional<changedonly::DeviceRead> readBeforeWriting(const CliOptions& options, DataController& controller,
                                                         std::vector<Parameter*>& scope)
{
    // scope is filled first and handed back, so the caller plans against the same parameters that
    // were read.
    scope = changedonly::sentByWrite(controller, options.menus);
    changedonly::DeviceRead read = changedonly::readDevice(controller, scope, true);
    // The stop signal is checked before the read's own result, so an interrupted read is reported
    // as an interruption rather than a communication error.
    if (stopSignal() != 0) {
        tell("Write Device", "Interrupted: the device's values were being read before the write. " +
                                 std::string(kNothingWritten));
        return std::nullopt;
    }
    // A read that never started or was cancelled gives its own message, or a generic retry message
    // when it has none.
    if (!read.started || read.canceled) {
        tell("Read Device", read.message.empty() ? "Error during communication. Please retry the operation."
                                                 : read.message);
        tell("", kNothingWritten);
        return std::nullopt;
    }
    // A message on a read that did finish means some values are missing; the read is still
    // returned, and those values count as differing.
    if (!read.message.empty())
        tell("Read Device", "Not every value the file would write could be read from the device; those are "
                            "taken as differing.\n" + read.message);
    return read;
}

// "3 values to write: 1 differs from the device, 1 could not be read, 1 goes with them."
std::string planCountText(const changedonly::WritePlan& plan)
{
    // An empty plan gets its own sentence instead of "0 values to write".
    if (plan.empty()) return "The device holds every value of the file: nothing to write.";
    std::size_t differ = 0;
    std::size_t unknown = 0;
    std::size_t tied = 0;
    // Any reason other than Differs or NotRead counts as going along. Two differing writes give "2
    // values to write: 2 differ from the device.", with the zero counts left out.
    for (const changedonly::PlannedWrite& write : plan.writes) {
        if (write.why == changedonly::PlannedWrite::Why::Differs) ++differ;
        else if (write.why == changedonly::PlannedWrite::Why::NotRead) ++unknown;
        else ++tied;
    }
    const auto values = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); };
    std::string text = values(plan.writes.size()) + " to write: " + std::to_string(differ) +
                       (differ == 1 ? " differs" : " differ") + " from the device";
    if (unknown > 0) text += ", " + std::to_string(unknown) + " could not be read";
    if (tied > 0) text += ", " + std::to_string(tied) + (tied == 1 ? " goes" : " go") + " with them";
    return text + ".";
}

}  // namespace

int printWritePlan(const CliOptions& options, DataController& controller, const std::string& file)
{
    std::vector<Parameter*> scope;
    std::optional<changedonly::DeviceRead> read;
    {
        // The graceful-stop scope covers only the device read and ends before the plan is built
        // and printed.
        GracefulStop stoppable;
        read = readBeforeWriting(options, controller, scope);
    }
    // A failed or stopped read has already been reported by readBeforeWriting, so only the status
    // is left to return.
    if (!read) return ExitRefused;
    const changedonly::WritePlan plan = changedonly::planOf(controller, scope, read->values);
    controller.ComputeNotes();
    const std::string deviceLabel = "device (" + printableStored(configdiff::identityText(controller)) + ")";
    const std::vector<configdiff::Difference> rows = changedonly::planTable(controller, plan);
    std::string table = terminalTable(rows, deviceLabel, printableStored(file), "Device", "File");
    // The table's own count would call a value that only goes along a difference.
    if (const std::string count = configdiff::countText(rows.size()) + "\n";
        table.size() >= count.size() && table.compare(table.size() - count.size(), count.size(), count) == 0)
        table.erase(table.size() - count.size());
    // The plan goes to stdout and the note to stderr, so a pipe receives only the table and
    // counts.
    std::fputs((table + planCountText(plan) + "\n").c_str(), stdout);
    std::fputs(" Nothing was written: this is what a write with --changed-only would send.\n", stderr);
    // Even though nothing was written, a partial read still ends with 3, since some values were
    // only assumed to differ.
    return read->message.empty() ? ExitSuccess : ExitFailedParameters;
}

std::optional<int> planChangedWrite(const CliOptions& options, DataController& controller,
                                    changedonly::WritePlan& plan)
{
    std::vector<Parameter*> scope;
    // The read and its reports are the same as for the dry run; scope ties the plan to what was
    // read.
    const std::optional<changedonly::DeviceRead> read = readBeforeWriting(options, controller, scope);
    if (!read) return ExitRefused;
    plan = changedonly::planOf(controller, scope, read->values);
    // No status means the caller goes on and writes plan, which is non-empty here.
    if (!plan.empty()) return std::nullopt;
    // An empty plan ends the run as a success without touching the device.
    std::fputs(" Status: the device already holds every value of the file; nothing was written.\n", stderr);
    return ExitSuccess;
}

}  // namespace cli
