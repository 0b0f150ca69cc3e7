// The error log of a read or write as the controller feeds it: the device's
// identity for the header, the device's exception text for each line.
#include "controller/Datacontrollerclass.h"

#include "modbus/ModbusCodec.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "platform/MessageSeam.h"

std::string DataController::ExceptionText(int exceptionCode)
{
    // The codes the instruments send; the words are the ones the monitor shows.
    switch (exceptionCode) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6: return std::to_string(exceptionCode) + ", " + modbus::ExceptionText(exceptionCode);
    default: return {};
    }
}

bool DataController::LogCommunicationError(const std::string& logPath, const std::string& parameterText,
                                           const unsigned char* valueBytes)
{
    // Filled at the log's start, not by whichever window happened to show the version first.
    controller::ErrorLog::Header header;
    if (!errorLog_.started()) header = {device.getDefinitionKey(), BuildVersionText()};
    const int exceptionCode =
        modbus != nullptr && modbus->ModThread() != nullptr ? modbus->ModThread()->ExceptionCode() : 0;
    const std::int32_t value = valueBytes != nullptr ? static_cast<std::int8_t>(valueBytes[0]) : 0;
    errorLog_.record(logPath, header, parameterText, value, ExceptionText(exceptionCode));
    return true;
}

std::string DataController::ErrorLogFileName(const std::string& logFileName) const
{
    return errorLog_.fileName(logFileName);
}

void DataController::TellErrorLogProblem()
{
    const std::string problem = errorLog_.takeProblem();
    if (problem.empty()) return;
    // Once, after the device work: the log matters less than the values it is about.
    platform::showMessage({"Error log", std::string(kErrorLogNotWritten) + "\r\n" + problem,
                           platform::MessageIcon::Warning, platform::MessageButtons::Ok});
}
