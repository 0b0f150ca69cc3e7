// The error log of a read or write: a header at the operation's first failed
// parameter, then one line per failure with the device's exception text.
#include "controller/Datacontrollerclass.h"

#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "platform/AtomicFile.h"
#include "platform/MessageSeam.h"

#include <cerrno>

std::string DataController::ExceptionText(int exceptionCode)
{
    switch (exceptionCode) {
    case 1: return "1, Illegal function";
    case 2: return "2, Illegal data address";
    case 3: return "3, Illegal data value";
    case 4: return "4, Failure in associated device";
    case 6: return "6, Device in write protect mode";
    default: return {};
    }
}

bool DataController::LogCommunicationError(const std::string& logPath, const std::string& parameterText,
                                           const unsigned char* valueBytes)
{
    const auto remember = [this, &logPath] {
        if (errorLogProblem.empty()) errorLogProblem = platform::saveFailureText(logPath, errno);
    };
    if (!errorLogStarted) {
        errorLogStarted = true;
        errorLogProblem.clear();
        // Filled here, not by whichever window happened to show the version first.
        if (!FileManager::writeErrorLogHeader(logPath, device.getDefinitionKey(), BuildVersionText())) remember();
    }
    // Lines without their header would pass for a log of some other device or day.
    if (!errorLogProblem.empty()) return true;
    const int exceptionCode =
        modbus != nullptr && modbus->ModThread() != nullptr ? modbus->ModThread()->ExceptionCode() : 0;
    const std::int32_t value = valueBytes != nullptr ? static_cast<std::int8_t>(valueBytes[0]) : 0;
    if (!FileManager::appendErrorLogLine(logPath, parameterText, value, ExceptionText(exceptionCode))) remember();
    return true;
}

void DataController::TellErrorLogProblem()
{
    if (errorLogProblem.empty()) return;
    // Once, after the device work: the log matters less than the values it is about.
    platform::showMessage({"Error log", std::string(kErrorLogNotWritten) + "\r\n" + errorLogProblem,
                           platform::MessageIcon::Warning, platform::MessageButtons::Ok});
    errorLogProblem.clear();
}
