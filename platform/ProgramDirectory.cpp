#include "platform/ProgramDirectory.h"

#include <filesystem>
#include <mutex>

namespace platform {
namespace {

std::mutex directoryMutex;
std::string overrideDirectory;

std::string executableDirectory()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

}  // namespace

std::string programDirectory()
{
    std::lock_guard lock(directoryMutex);
    if (!overrideDirectory.empty()) return overrideDirectory;
    static const std::string directory = executableDirectory();
    return directory;
}

void setProgramDirectory(const std::string& path)
{
    std::lock_guard lock(directoryMutex);
    overrideDirectory = path;
    while (overrideDirectory.size() > 1 && overrideDirectory.back() == '/') overrideDirectory.pop_back();
}

std::string programPath(const std::string& relative) { return programDirectory() + "/" + relative; }

}  // namespace platform
