/*
 * Works out the program's data folder once, from the executable's location read through
 * /proc/self/exe, and lets a caller override it under a mutex. programDirectory() keeps the
 * computed default in a function-local static. An override, while set, wins over that default and
 * makes programIsInstalled() report false.
 */
#include "platform/ProgramDirectory.h"

#include <filesystem>
#include <mutex>

namespace platform {
namespace {

// Guards overrideDirectory, and the first computation of the cached default, against calls from
// several threads.
std::mutex directoryMutex;
std::string overrideDirectory;

std::string executableDirectory()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without the link the current folder stands in; if that fails too, the result is empty.
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

}  // namespace

std::string dataDirectoryFor(const std::string& executableDirectory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(executableDirectory);
    // "/usr/bin" without a lib folder gives "/usr/share/setwright"; a "bin" folder with lib beside
    // it stays as it is; "/opt/app" is kept because its name is not "bin".
    if (fs::exists(folder / "lib", error) || folder.filename() != "bin") return executableDirectory;
    return (folder.parent_path() / "share" / "setwright").string();
}

bool dataDirectoryUsable(std::string& problem)
{
    namespace fs = std::filesystem;
    const std::string folder = programDirectory();
    std::error_code error;
    std::string missing;
    // The checks run in this order, and only the first failure goes into the sentence.
    if (!fs::is_directory(folder, error)) missing = "the folder does not exist";
    else if (!fs::is_directory(fs::path(folder) / "lib/cfg/dev", error)) missing = "lib/cfg/dev is missing";
    else if (!fs::is_regular_file(fs::path(folder) / "lib/cfg/lists.ini", error)) missing = "lib/cfg/lists.ini is missing";
    if (missing.empty()) return true;
    problem = "No model library in " + folder + " (" + missing + ").";
    return false;
}

std::string programDirectory()
{
    std::lock_guard lock(directoryMutex);
    if (!overrideDirectory.empty()) return overrideDirectory;
    static const std::string directory = dataDirectoryFor(executableDirectory());
    return directory;
}

bool programIsInstalled()
{
    {
        std::lock_guard lock(directoryMutex);
        if (!overrideDirectory.empty()) return false;
    }
    // Cached by the first call made without an override, so a later override is seen only through
    // the check above.
    static const bool installed = programDirectory() != executableDirectory();
    return installed;
}

void setProgramDirectory(const std::string& path)
{
    std::lock_guard lock(directoryMutex);
    // Trailing slashes are cut but a lone "/" is kept, so "/tmp/x//" becomes "/tmp/x".
    overrideDirectory = path;
    while (overrideDirectory.size() > 1 && overrideDirectory.back() == '/') overrideDirectory.pop_back();
}

std::string programPath(const std::string& relative) { return programDirectory() + "/" + relative; }

}  // namespace platform
