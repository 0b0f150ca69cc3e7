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

namespace changelog {

// The folder of the logs in the folder the program writes to (created when missing).
std::string directory();
// The log of this instrument: "<directory>/S482-P-0012345.csv".
std::string pathFor(const Device& device);

// The first line of every log: the column names.
std::string headerLine();

// One parameter sent.
struct Entry {
    std::string dateTime;
    std::string frontEnd;  // "window" or "command line"
    std::string port;      // "COM9"
    int slave = 0;
    std::string name;
    std::string caption;
    std::string valueBefore;  // the value last read from the device, "" when not read in this session
    std::string valueWritten; // as the pages show it
    std::string result;       // "written" or "not written"
};
// The entry as one ";"-separated line with its CR LF; fields that hold ";",
// quotes or line ends are quoted, so every entry stays one line of one row.
std::string lineText(const Entry& entry);
// A log's text back into rows of fields, as lineText wrote them (quotes undone,
// a quoted line end kept in its field), the column names first.
std::vector<std::vector<std::string>> rowsOf(const std::string& text);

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
    // False once a line could not be put on disk.
    bool allLogged() const { return allLogged_; }

private:
    void record(const Parameter& parameter, int result);

    DataController& controller_;
    std::string frontEnd_;
    std::function<void(const Parameter&, int)> previous_;
    std::function<std::string(const Parameter&)> valueBefore_;
    bool allLogged_ = true;
};

}  // namespace changelog
