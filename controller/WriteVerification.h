// A write that proves itself: the parameters it sent are read back from the
// device and compared with what was sent, so a value the device acknowledged
// but did not keep is named instead of being taken for written.
#pragma once

#include "controller/ConfigurationDiff.h"
#include "definitions/ValueOrigin.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class DataController;

namespace verify {

struct Outcome {
    bool started = false;     // false: the write could not start (`writeMessage` says why)
    std::string writeMessage; // the write's own result: "" when every parameter went out
    std::string writeResult;  // the write's result as its progress window showed it (the error log's path)
    bool readBack = false;    // false: the write was cancelled, nothing was read back
    std::size_t written = 0;  // parameters the device acknowledged
    std::string readMessage;  // the read-back's result: "" when every parameter came back
    // Sent and acknowledged, yet read back otherwise: this = written, other = read back.
    std::vector<configdiff::Difference> differences;
    // Meant for the device but not acknowledged by it (refused, no answer):
    // this = the value meant, other = what the device holds (side ThisOnly: it could not be read).
    std::vector<configdiff::Difference> notWritten;
    // Those of them whose value the device does not hold (or could not be read):
    // the values meant are the user's still, and still to be written.
    std::vector<std::string> meantKept;
    // Every value as it was meant, before the read-back replaced it.
    std::map<std::string, ValueSnapshot> meant;
    bool verified() const { return started && writeMessage.empty() && readMessage.empty() && differences.empty(); }
};

// Writes `menus` (all when empty) as DataController::WriteConfiguration does,
// then reads the same menus back: afterwards the controller holds what the
// device holds, and the outcome names every parameter whose value did not stay.
// A write the user cancelled is not read back (its `readMessage` says so).
// The controller then holds the device's values also where the write failed:
// `meantKept` names what the caller gives back from `meant` to keep the user's values.
Outcome writeAndReadBack(DataController& controller, const std::vector<int>& menus, bool showProgress);

// For the user, in three parts: each parameter not written, "Caption (NAME): not
// written, the device still holds Y" ("" when the device acknowledged every
// one); whether the values written read back as written, or the differences,
// one line each, "Caption (NAME): written X, read back Y"; and the count,
// "Wrote 52 values; 9 were not written."
std::string notWrittenText(const Outcome& outcome);
std::string readBackText(const Outcome& outcome);
std::string countText(const Outcome& outcome);
// The result of the write as a whole, for its progress window: "" when the
// device holds every value written; else its error log, what the read-back
// found, and the count last.
std::string resultText(const Outcome& outcome);

}  // namespace verify
