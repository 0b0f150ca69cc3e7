// The error log of a read or write: a header at the operation's first failed
// parameter, then one line per failure with the device's exception text.
#include "controller/Datacontrollerclass.h"

#include "modbus/ModbusCodec.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "platform/AtomicFile.h"
#include "platform/FreshFileName.h"
#include "platform/MessageSeam.h"

#include <cerrno>
#include <unistd.h>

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
    const auto remember = [this] {
        if (errorLogProblem.empty()) errorLogProblem = platform::saveFailureText(errorLogPath, errno);
    };
    if (!errorLogStarted) {
        errorLogStarted = true;
        errorLogProblem.clear();
        // A name of its own: another run may have started its log in this same second.
        errorLogPath = platform::claimFreshFile(logPath);
        const bool claimed = !errorLogPath.empty();
        if (!claimed) errorLogPath = logPath;  // the header's write then tells why
        // Filled here, not by whichever window happened to show the version first.
        if (!FileManager::writeErrorLogHeader(errorLogPath, device.getDefinitionKey(), BuildVersionText())) {
            remember();
            if (claimed) ::unlink(errorLogPath.c_str());  // no empty log left for a reader to wonder at
        }
    }
    // Lines without their header would pass for a log of some other device or day.
    if (!errorLogProblem.empty()) return true;
    const int exceptionCode =
        modbus != nullptr && modbus->ModThread() != nullptr ? modbus->ModThread()->ExceptionCode() : 0;
    const std::int32_t value = valueBytes != nullptr ? static_cast<std::int8_t>(valueBytes[0]) : 0;
    if (!FileManager::appendErrorLogLine(errorLogPath, parameterText, value, ExceptionText(exceptionCode)))
        remember();
    return true;
}

std::string DataController::ErrorLogFileName(const std::string& logFileName) const
{
    if (!errorLogStarted || errorLogPath.empty()) return logFileName;
    const auto slash = errorLogPath.rfind('/');
    return slash == std::string::npos ? errorLogPath : errorLogPath.substr(slash + 1);
}

void DataController::TellErrorLogProblem()
{
    if (errorLogProblem.empty()) return;
    // Once, after the device work: the log matters less than the values it is about.
    platform::showMessage({"Error log", std::string(kErrorLogNotWritten) + "\r\n" + errorLogProblem,
                           platform::MessageIcon::Warning, platform::MessageButtons::Ok});
    errorLogProblem.clear();
}
