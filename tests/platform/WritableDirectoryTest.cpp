/*
 * Checks where the program keeps its writable files: its own folder when that can be written,
 * otherwise a per-user configuration folder. The settings file is named after the executable. Both
 * tests fix the program folder through setProgramDirectory and clear it at scope end.
 */
#include "platform/ProgramDirectory.h"
#include "platform/WritableDirectory.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct ProgramFolderAt {
    explicit ProgramFolderAt(const std::string& path) { platform::setProgramDirectory(path); }
    ~ProgramFolderAt() { platform::setProgramDirectory(""); }
};

TEST(WritableDirectory, BesideTheProgramWhenThatFolderIsWritable)
{
    testsupport::TempDir dir;
    ProgramFolderAt program(dir.path());
    EXPECT_EQ(platform::writableDirectory(), dir.path());
    // The executable's name with ".ini": this test program's own.
    EXPECT_EQ(platform::settingsFilePath(), dir.path() + "/test_platform.ini");
}

TEST(WritableDirectory, TheUsersConfigurationFolderWhenTheProgramFolderIsNot)
{
    testsupport::TempDir home;
    // The previous value is copied before setenv, which may invalidate the pointer getenv
    // returned.
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    // Qt's test mode would redirect the standard locations; with it off, the user folder follows
    // XDG_CONFIG_HOME.
    QStandardPaths::setTestModeEnabled(false);
    const QString previousName = QCoreApplication::applicationName();
    // The application name becomes the folder's last part, giving home/Setwright.
    QCoreApplication::setApplicationName("Setwright");
    {
        // An installed program: its folder cannot be written (here: does not even exist).
        ProgramFolderAt program("/nonexistent/usr/lib/setwright");
        const std::string expected = home.path() + "/Setwright";
        EXPECT_EQ(platform::writableDirectory(), expected);
        // writableDirectory creates the folder when it is missing.
        EXPECT_TRUE(std::filesystem::is_directory(expected));
        EXPECT_EQ(platform::settingsFilePath(), expected + "/test_platform.ini");
    }
    // Restores the name and the variable so later tests see the process as before.
    QCoreApplication::setApplicationName(previousName);
    if (previous) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
