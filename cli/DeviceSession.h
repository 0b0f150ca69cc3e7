// A connected device: the master without a window and the controller bound to
// it, identified and with its model set up as the window's Connect does.
#pragma once

#include "cli/CliOptions.h"
#include "controller/Datacontrollerclass.h"
#include "modbus/HeadlessModbus.h"
#include "monitor/TrafficCsvRecorder.h"

#include <memory>
#include <string>

namespace cli {

// The run's traffic, written to its file when the session ends, whichever way
// it ends. A file that cannot be written is said on stderr and fails the run
// (withUnwrittenOutputs); the transfer's own result has been said before.
class TrafficFile {
public:
    TrafficFile(modbus::TModThread& master, std::string path) : recorder_(master), path_(std::move(path)) {}
    ~TrafficFile();

private:
    monitor::TrafficCsvRecorder recorder_;
    std::string path_;
};

struct DeviceSession {
    modbus::HeadlessModbus link;
    DataController controller{&link};
    std::string portName;  // as the user named the port, once the line is open
    std::unique_ptr<TrafficFile> traffic;  // last: it goes before the master it listens to
};

// Opens the line only; the status to exit with, the reason already on stderr.
int openSessionLine(const CliOptions& options, DeviceSession& session);
// Opens the line, identifies the device (every probe and fallback of the
// window's Connect) and sets its model up. With `setUpModel` false the
// identification alone is enough.
int connectDevice(const CliOptions& options, DeviceSession& session, bool setUpModel = true);

// The command's status, made "refused" (2) when an output of the run (its
// traffic file) could not be written: a script must not take an earlier run's
// file for this one's. A usage error or a refusal stays as it was.
int withUnwrittenOutputs(int status);

// Prints a failure line to stderr ("title: text" in the window's words).
void tell(const std::string& title, const std::string& text);

}  // namespace cli
