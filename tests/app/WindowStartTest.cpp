/*
 * Tests what the window program settles before any window opens: the answers to help and version
 * on the command line, and the check that the program folder holds a usable library. Each check of
 * the folder sets it through a guard and gets its messages through ScriptedMessages, so a failure
 * shows up as a captured message with its icon and text.
 */
#include "app/WindowStart.h"
#include "platform/ProgramDirectory.h"
#include "platform/ProgramVersion.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Sets the program folder for the guard's lifetime and sets it to empty on destruction, so one
// test's folder does not stay set for the next.
struct ProgramFolderAt {
    explicit ProgramFolderAt(const std::string& path) { platform::setProgramDirectory(path); }
    ~ProgramFolderAt() { platform::setProgramDirectory(""); }
};

// Answered before any window, so the manual can be written without a display.
TEST(WindowStart, HelpAndVersionAreAnsweredFromTheCommandLine)
{
    const auto help = app::commandLineAnswer({"--help"});
    ASSERT_TRUE(help);
    // An rfind at position 0 only matches at the start, so the help must begin with the usage
    // line.
    EXPECT_EQ(help->rfind("usage: setwright", 0), 0u) << *help;
    EXPECT_EQ(app::commandLineAnswer({"-platform", "offscreen", "--version"}),
              "setwright " + platform::programVersion() + "\n");
    // With no arguments, or with only a file to open, there is no answer and the window is left to
    // start.
    EXPECT_FALSE(app::commandLineAnswer({}));
    EXPECT_FALSE(app::commandLineAnswer({"plant.kvc"}));
}

TEST(WindowStart, AMissingLibraryIsOneMessageNamingTheFolder)
{
    testsupport::TempDir root;
    const std::string data = root.path() + "/usr/share/setwright";
    // The folder holds only an empty lib/cfg, which the check must take as no library.
    std::filesystem::create_directories(data + "/lib/cfg");
    ProgramFolderAt program(data);
    testsupport::ScriptedMessages messages;
    EXPECT_FALSE(app::dataFolderReady());
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::Error);
    EXPECT_NE(shown[0].text.find(data), std::string::npos) << shown[0].text;
}

TEST(WindowStart, TheShippedLibraryStartsWithoutAMessage)
{
    ProgramFolderAt program(std::filesystem::path(simtest::shippedLibrary()).parent_path().string());
    testsupport::ScriptedMessages messages;
    EXPECT_TRUE(app::dataFolderReady());
    EXPECT_TRUE(messages.shown().empty());
}

}  // namespace
