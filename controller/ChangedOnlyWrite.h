// Writing only what changed: the values the device holds are read just before
// the write, and only those that differ from the configuration go out, with
// what the device's write rules tie to them (the K-factors after a new
// K-factor unit; a linearization point moves as its pair anyway). The write
// itself is the whole configuration's write limited to that plan, so the
// order, the port following the communication settings, the ZU mode, cancel,
// error log and result texts are those of a full write, and the device ends
// as a full write would leave it.
#pragma once

#include "controller/ConfigurationDiff.h"
#include "definitions/ValueOrigin.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class DataController;
class Parameter;

namespace verify {
struct Outcome;
}

namespace changedonly {

// What the device held of a parameter when it was read just before the write.
struct DeviceValue {
    ValueSnapshot value;
    // A linearization point's factor, which comes with the point.
    std::optional<ValueSnapshot> factor;
    // What the program knew the device to hold before this read: the value
    // last read or written by a changed-only write, else what the last read or load left.
    std::optional<ValueSnapshot> expected;
    std::optional<ValueSnapshot> expectedFactor;
};

// The device's values of the parameters read; a parameter whose read failed is absent.
using DeviceValues = std::map<const Parameter*, DeviceValue>;

struct PlannedWrite {
    enum class Why {
        Differs,  // the device holds another value
        NotRead,  // what the device holds could not be read
        Tied,     // sent because another value of the plan has the device take it anew
    };
    Parameter* parameter = nullptr;
    Why why = Why::Differs;
    std::optional<DeviceValue> device;  // empty: not read
};

struct WritePlan {
    std::vector<PlannedWrite> writes;  // in the order the write sends them
    // Of the values planned because they differ: those the device no longer
    // holds as the program knew it to (changed on the device since).
    std::vector<Parameter*> changedOnDevice;
    // The read it was made from found the device a moment ago and nothing came
    // between (no question to the user): the write need not identify it again.
    bool readJustBefore = true;
    bool empty() const { return writes.empty(); }
    bool holds(const Parameter& parameter) const;
};

// Every parameter a full write of `menus` (every menu when empty) sends, in the order it sends them.
std::vector<Parameter*> sentByWrite(const DataController& controller, const std::vector<int>& menus = {});

// The parameters a write of the changed values sends, in write order: each
// changed value the write sends (a linearization factor by its point), the
// K-factors a changed K-factor unit has the device take anew, and the clock
// while the user set it.
std::vector<Parameter*> changedSentByWrite(const DataController& controller);

// Reads `scope` from the device in one read (combined runs when enabled).
// The configuration keeps its values and where they came from; each value
// read becomes the value last read from the device (which the change log
// gives as the value before), and one whose read failed has none.
struct DeviceRead {
    bool started = false;  // false: the read could not start (`message` says why)
    bool canceled = false;
    std::string message;   // the read's result: "" when every value came
    DeviceValues values;
};
DeviceRead readDevice(DataController& controller, const std::vector<Parameter*>& scope, bool showProgress);

// The plan for `scope` against what the device holds: each value the write
// would change on the device, one that could not be read, and their ties.
WritePlan planOf(const DataController& controller, const std::vector<Parameter*>& scope, const DeviceValues& device);

// Writes exactly the plan as DataController::WriteConfiguration writes
// `menus` (same message and result texts); the second as
// verify::writeAndReadBack does, reading back the menus whole. A value the
// device acknowledged becomes the value last known on the device.
bool writePlan(DataController& controller, const WritePlan& plan, std::string& message, bool showProgress,
               const std::vector<int>& menus = {});
verify::Outcome writePlanReadingBack(DataController& controller, const WritePlan& plan, bool showProgress,
                                     const std::vector<int>& menus = {});

// The plan as the table of differences shows it: menu, caption, the device's
// value (this) and the value to be written (other).
std::vector<configdiff::Difference> planTable(DataController& controller, const WritePlan& plan);

// Each value changed on the device, one a line: "Baud rate (COMSPEED): the
// device holds 19200, not 9600; to be written 38400".
std::string changedOnDeviceText(DataController& controller, const WritePlan& plan);

}  // namespace changedonly
