/*
 * Checks where the program finds its data folder and how it reports a data folder it cannot use.
 * dataDirectoryFor maps an executable's folder to a data folder. setProgramDirectory fixes the
 * folder that dataDirectoryUsable and programIsInstalled then judge, and it is cleared again
 * afterwards.
 */
#include "platform/ProgramDirectory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Where the program looks for lib/ and img/, for each place it may be started from.
TEST(ProgramDirectory, DataFolderFollowsFromWhereTheExecutableSits)
{
    testsupport::TempDir root;
    fs::create_directories(root.path() + "/build/lib");
    fs::create_directories(root.path() + "/usr/bin");
    fs::create_directories(root.path() + "/portable/bin/lib");
    fs::create_directories(root.path() + "/build/sim");
    // A lib/ subfolder beside the executable decides first. Failing that, a folder named bin maps
    // to its parent's share/setwright, as the never-created /opt/missing/bin still does. Otherwise
    // the executable's own folder is kept.
    const struct {
        const char* executableFolder;
        const char* dataFolder;
    } cases[] = {
        {"/build", "/build"},                         // a build folder: lib/ beside the program
        {"/usr/bin", "/usr/share/setwright"},         // installed: the shared folder of the prefix
        {"/portable/bin", "/portable/bin"},           // lib/ beside wins, even in a bin folder
        {"/build/sim", "/build/sim"},                 // neither: the program's own folder, so errors name it
        {"/opt/missing/bin", "/opt/missing/share/setwright"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::dataDirectoryFor(root.path() + c.executableFolder), root.path() + c.dataFolder)
            << c.executableFolder;
}

struct ProgramFolderAt {
    // Sets the program folder for this scope only; the destructor passes an empty path so later
    // tests do not keep this folder.
    explicit ProgramFolderAt(const std::string& path) { platform::setProgramDirectory(path); }
    ~ProgramFolderAt() { platform::setProgramDirectory(""); }
};

TEST(ProgramDirectory, AMissingOrDamagedLibraryIsNamedWithTheFolderLookedIn)
{
    const struct {
        const char* what;
        std::vector<const char*> folders;
        std::vector<const char*> files;
        const char* named;
    } cases[] = {
        {"no data folder", {}, {}, "the folder does not exist"},
        {"an empty data folder", {"."}, {}, "lib/cfg/dev is missing"},
        {"no definitions", {"lib/cfg"}, {"lib/cfg/lists.ini"}, "lib/cfg/dev is missing"},
        {"definitions as a file", {"lib/cfg"}, {"lib/cfg/dev", "lib/cfg/lists.ini"}, "lib/cfg/dev is missing"},
        {"no lists", {"lib/cfg/dev"}, {}, "lib/cfg/lists.ini is missing"},
    };
    // Each case builds a fresh tree under share/setwright, a path that looks like an installed
    // layout, while programIsInstalled must still answer no.
    for (const auto& c : cases) {
        testsupport::TempDir root;
        const std::string data = root.path() + "/share/setwright";
        for (const char* folder : c.folders) fs::create_directories(data + "/" + folder);
        // The temporary ofstream creates an empty file and closes it at the end of the statement.
        for (const char* file : c.files) std::ofstream(data + "/" + file) << "";
        ProgramFolderAt program(data);
        std::string problem;
        EXPECT_FALSE(platform::dataDirectoryUsable(problem)) << c.what;
        // The message must name both the folder looked in and the exact missing part. For example,
        // in "definitions as a file" a plain file at lib/cfg/dev counts as missing.
        EXPECT_NE(problem.find(data), std::string::npos) << c.what << ": " << problem;
        EXPECT_NE(problem.find(c.named), std::string::npos) << c.what << ": " << problem;
        EXPECT_FALSE(platform::programIsInstalled()) << "a folder set by a test is not an installation";
    }

    testsupport::TempDir root;
    fs::create_directories(root.path() + "/lib/cfg/dev");
    std::ofstream(root.path() + "/lib/cfg/lists.ini") << "";
    ProgramFolderAt program(root.path());
    std::string problem;
    EXPECT_TRUE(platform::dataDirectoryUsable(problem)) << problem;
}

}  // namespace
