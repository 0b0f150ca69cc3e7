#include "platform/WritableDirectory.h"

#include "platform/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <filesystem>
#include <unistd.h>

namespace platform {
namespace {

std::string userConfigDirectory()
{
    // Without an application name Qt would answer the bare ~/.config.
    QString folder;
    if (!QCoreApplication::applicationName().isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/setwright";
    QDir().mkpath(folder);
    return QDir::cleanPath(folder).toStdString();
}

std::string executableStem()
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.stem().empty()) return "setwright";
    return exe.stem().string();
}

}  // namespace

std::string writableDirectory()
{
    const std::string program = programDirectory();
    // An installed program's shared folder is never written, not even by root:
    // removing the package must leave nothing behind.
    if (!programIsInstalled() && ::access(program.c_str(), W_OK | X_OK) == 0) return program;
    return userConfigDirectory();
}

std::string writablePath(const std::string& relative) { return writableDirectory() + "/" + relative; }

std::string settingsFilePath() { return writablePath(executableStem() + ".ini"); }

std::string windowSettingsFilePath() { return writablePath("setwright.ini"); }

}  // namespace platform
