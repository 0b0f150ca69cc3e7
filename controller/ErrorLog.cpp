#include "controller/ErrorLog.h"

#include "definitions/Filemanagerclass.h"
#include "platform/AtomicFile.h"
#include "platform/FreshFileName.h"

#include <cerrno>
#include <unistd.h>

namespace controller {

void ErrorLog::remember(int error)
{
    if (problem_.empty()) problem_ = platform::saveFailureText(path_, error);
}

void ErrorLog::record(const std::string& logPath, const Header& header, const std::string& parameterText,
                      std::int32_t value, const std::string& exceptionText)
{
    if (!started_) {
        started_ = true;
        problem_.clear();
        // A name of its own: another run may have started its log in this same second.
        path_ = platform::claimFreshFile(logPath);
        const bool claimed = !path_.empty();
        if (!claimed) path_ = logPath;  // the header's write then tells why
        if (!FileManager::writeErrorLogHeader(path_, header.definitionKey, header.versionText)) {
            remember(errno);
            if (claimed) ::unlink(path_.c_str());  // no empty log left for a reader to wonder at
        }
    }
    // Lines without their header would pass for a log of some other device or day.
    if (!problem_.empty()) return;
    if (!FileManager::appendErrorLogLine(path_, parameterText, value, exceptionText)) remember(errno);
}

std::string ErrorLog::fileName(const std::string& logFileName) const
{
    if (!started_ || path_.empty()) return logFileName;
    const auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string ErrorLog::takeProblem()
{
    std::string problem = std::move(problem_);
    problem_.clear();
    return problem;
}

}  // namespace controller
