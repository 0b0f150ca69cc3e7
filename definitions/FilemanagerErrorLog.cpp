// The communication error logs: a header per failed read or write, then one line
// per failed parameter. The header replaces an older log only once it is whole;
// each line is on disk, whole, before the next transaction goes out, so a run
// killed half-way leaves a log that can be read to its last line.
#include "definitions/Filemanagerclass.h"

#include "definitions/Stringhelperclass.h"
#include "platform/AtomicFile.h"
#include "platform/LineAppender.h"

#include <sys/stat.h>

bool FileManager::writeErrorLogHeader(const std::string& path, const std::string& modelId,
                                      const std::string& toolVersion)
{
    return writeErrorLogHeader(path, modelId, toolVersion, stringhelper::localNow());
}

bool FileManager::writeErrorLogHeader(const std::string& path, const std::string& modelId,
                                      const std::string& toolVersion, const std::tm& now)
{
    return platform::writeFileAtomically(path, "Model ID: " + modelId + "\r\n" + "Tool Version: " + toolVersion +
                                                   "\r\n" + "Date: " + stringhelper::dateTimeText(now) + "\r\n" +
                                                   "\r\n");
}

bool FileManager::appendErrorLogLine(const std::string& path, const std::string& text, std::int32_t value,
                                     const std::string& errorText)
{
    const std::string line = text + ", Value: " + stringhelper::intToText(value) + ", Error: " + errorText + "\r\n";
    // A log named to a pipe or a terminal is being watched: the line goes through, as the header did.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
        return platform::writeFileAtomically(path, line);
    return platform::appendLineWhole(path, line);
}
