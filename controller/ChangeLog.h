// The change log of an instrument: one line per parameter a write sent to it,
// from either front end, in `changes/<model>-<serial>.csv` in the folder the
// program writes to. Each line is on disk before the next transaction starts,
// so a run killed midway leaves every parameter it sent logged, and only whole lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DataController;
class Device;
class Parameter;
struct ValueSnapshot;

namespace verify {
struct Outcome;
}

namespace changelog {

// The folder of the logs in the folder the program writes to (created when missing).
std::string directory();
// The log of this instrument: "<directory>/S482-P-0012345.csv".
std::string pathFor(const Device& device);

// `parameter` holding `value` as its page shows it, with the notes worked out
// for that very value: the notes the pages last showed may belong to another
// value. A text's note is its length, no part of the text.
std::string shownAs(DataController& controller, const Parameter& parameter, const ValueSnapshot& value);

// The first line of every log: the column names.
std::string headerLine();

// One parameter sent.
struct Entry {
    std::string dateTime;
    std::string frontEnd;  // "window" or "command line"
    std::string port;      // as the user named it: "COM9", "/dev/ttyUSB0", "tcp://10.0.0.7:4001"
    int slave = 0;
    std::string name;
    std::string caption;
    std::string valueBefore;  // the value last read from the device, "" when not read in this session
    std::string valueWritten; // as the pages show it
    std::string result;       // "written", "not written", or "not kept, the device holds 15" after a read-back
};
// The entry as one ";"-separated line with its CR LF; fields that hold ";",
// quotes or line ends are quoted, so every entry stays one line of one row,
// and a text a spreadsheet would run as a formula is kept from running.
std::string lineText(const Entry& entry);
// A log's text back into rows of fields, as lineText wrote them (quotes and
// the formula guard undone, a quoted line end kept in its field), the column
// names first.
std::vector<std::vector<std::string>> rowsOf(const std::string& text);
// A row as a ";"-separated line, quoted as the log quotes it, without the
// formula guard (for a person reading it); `shown` makes each field fit to show.
std::string rowLine(const std::vector<std::string>& row, const std::function<std::string(const std::string&)>& shown);

// While it lives, every parameter the controller's writes send is appended to
// the connected instrument's log (any listener already set is told as well).
class Recorder {
public:
    Recorder(DataController& controller, std::string frontEnd);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // What goes into "value before" for a parameter; by default the value last
    // read from the device in this session, empty when it was not read.
    void setValueBefore(std::function<std::string(const Parameter&)> valueBefore);
    // The port as the user named it, where the master's port number does not
    // say it (a device path the command line reaches through a number of its own).
    void setPortName(std::string portName);
    // After the write was read back: each line of a value the device
    // acknowledged but did not keep says so, with the value it holds. The
    // lines are replaced in the file while they are its last; otherwise
    // (another program wrote after them) the outcome follows as lines of its own.
    void readBack(const verify::Outcome& outcome);
    // False once a line could not be put on disk.
    bool allLogged() const { return allLogged_; }

private:
    void record(const Parameter& parameter, int result);
    bool append(const Entry& entry);

    DataController& controller_;
    std::string frontEnd_;
    std::function<void(const Parameter&, int)> previous_;
    std::function<std::string(const Parameter&)> valueBefore_;
    std::string portName_;
    std::vector<Entry> logged_;  // the lines this recorder put on disk, in order
    bool allLogged_ = true;
};

}  // namespace changelog
