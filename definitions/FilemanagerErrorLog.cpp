// The communication error logs: a header per failed read or write, then one line
// per failed parameter. Files are opened per line so a crash loses nothing.
#include "definitions/Filemanagerclass.h"

#include "definitions/Stringhelperclass.h"

#include <fstream>

bool FileManager::writeErrorLogHeader(const std::string& path, const std::string& modelId,
                                      const std::string& toolVersion)
{
    return writeErrorLogHeader(path, modelId, toolVersion, stringhelper::localNow());
}

bool FileManager::writeErrorLogHeader(const std::string& path, const std::string& modelId,
                                      const std::string& toolVersion, const std::tm& now)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out << "Model ID: " << modelId << "\r\n"
            << "Tool Version: " << toolVersion << "\r\n"
            << "Date: " << stringhelper::dateTimeText(now) << "\r\n"
            << "\r\n";
    }
    // Callers go on whether or not the log could be written.
    return true;
}

void FileManager::appendErrorLogLine(const std::string& path, const std::string& text, std::int32_t value,
                                     const std::string& errorText)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return;
    out << text << ", Value: " << stringhelper::intToText(value) << ", Error: " << errorText << "\r\n";
}
