#include "controller/ChangeLog.h"

#include "controller/ConfigurationDiff.h"
#include "controller/Datacontrollerclass.h"
#include "definitions/Stringhelperclass.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "platform/LineAppender.h"
#include "platform/WritableDirectory.h"

#include <filesystem>

namespace changelog {
namespace {

std::string field(const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The device's value as this session last read it, as the pages show it.
std::string lastReadShown(const Parameter& parameter)
{
    if (!parameter.origin.lastRead) return {};
    Parameter asRead = parameter;
    asRead.restore(*parameter.origin.lastRead);
    return configdiff::shownValue(asRead);
}

}  // namespace

std::string directory()
{
    const std::string folder = platform::writablePath("changes");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string pathFor(const Device& device)
{
    return directory() + "/" + device.model + "-" + device.getSerialText() + ".csv";
}

std::string headerLine()
{
    return "Date and time;Front end;Port;Slave address;Parameter;Caption;Value before;Value written;Result\r\n";
}

std::string lineText(const Entry& entry)
{
    return field(entry.dateTime) + ";" + field(entry.frontEnd) + ";" + field(entry.port) + ";" +
           std::to_string(entry.slave) + ";" + field(entry.name) + ";" + field(entry.caption) + ";" +
           field(entry.valueBefore) + ";" + field(entry.valueWritten) + ";" + field(entry.result) + "\r\n";
}

std::vector<std::vector<std::string>> rowsOf(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool rowStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            rowStarted = true;
        } else if (c == ';') {
            row.push_back(field);
            field.clear();
            rowStarted = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (rowStarted || !field.empty()) {
                row.push_back(field);
                rows.push_back(row);
            }
            row.clear();
            field.clear();
            rowStarted = false;
        } else {
            field += c;
            rowStarted = true;
        }
    }
    if (rowStarted || !field.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

Recorder::Recorder(DataController& controller, std::string frontEnd)
    : controller_(controller), frontEnd_(std::move(frontEnd)), previous_(controller.parameterSent),
      valueBefore_(lastReadShown)
{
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

void Recorder::record(const Parameter& parameter, int result)
{
    Entry entry;
    entry.dateTime = stringhelper::dateTimeText(stringhelper::localNow());
    entry.frontEnd = frontEnd_;
    if (controller_.modbus != nullptr) entry.port = "COM" + std::to_string(controller_.modbus->SelectedPort());
    entry.slave = controller_.transferSlave;
    entry.name = parameter.getName();
    entry.caption = parameter.getText();
    if (valueBefore_) entry.valueBefore = valueBefore_(parameter);
    entry.valueWritten = configdiff::shownValue(parameter);
    entry.result = result == modbus::TransactionOk ? "written" : "not written";
    if (!platform::appendLineWhole(pathFor(controller_.device), lineText(entry), headerLine())) allLogged_ = false;
}

}  // namespace changelog
