// setwright-cli as a package installs it: a copy in a prefix's bin/, its model
// library in <prefix>/share/setwright; its version, and the bash completion it writes.
#include "CliFixture.h"
#include "CliRun.h"
#include "platform/ProgramVersion.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

TEST(CliInstalled, FindsTheSharedDataFolderAndWritesOnlyInTheUsersFolder)
{
    clitest::InstalledCopy installed;
    fs::create_directories(installed.data);
    fs::create_directory_symlink(simtest::shippedLibrary(), installed.data + "/lib");
    const std::string made = installed.prefix.file("new.kvc");
    const auto result = installed.run({"new", "--model", "S482-P", "--firmware", "03:07:00", "--out", made});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(made));

    // A parameter that never answers: the run writes its error log where the program writes.
    clitest::SimulatedLine line({"--model", "S482-P", "--version", "030700", "--silent-register", "1052"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const auto read = installed.run({"read", "--out", installed.prefix.file("read.kvc"), "--port", "COM5", "--timeout",
                                     "100", "--tries", "1", "--settings", line.ports.file("no-settings.ini")},
                                    line.ports.path());
    EXPECT_EQ(read.status, 3) << read.err;
    EXPECT_NE(read.err.find("Please check the error log: " + installed.userConfig + "/Setwright/"), std::string::npos)
        << read.err;
    // Root may write the shared folder, but an installed program must not: removing it would leave the files.
    EXPECT_EQ(entries(installed.data), std::vector<std::string>{"lib"});
}

TEST(CliInstalled, AMissingOrDamagedDataFolderIsNamedAndRefused)
{
    const struct {
        const char* what;
        std::vector<const char*> folders;
    } cases[] = {
        {"no data folder", {}},
        {"an empty data folder", {""}},
        {"no definitions", {"lib/cfg"}},
        {"no lists", {"lib/cfg/dev"}},
    };
    for (const auto& c : cases) {
        clitest::InstalledCopy installed;
        for (const char* folder : c.folders) fs::create_directories(installed.data + "/" + folder);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"new", "--model", "S482-P", "--firmware", "03:07:00", "--out",
                                       installed.prefix.file("x.kvc")},
              std::vector<std::string>{"read", "--port", "COM5", "--out", installed.prefix.file("y.kvc")}}) {
            const auto result = installed.run(args);
            EXPECT_EQ(result.status, 2) << c.what << " " << args[0] << ": " << result.err;
            EXPECT_NE(result.err.find(installed.data), std::string::npos) << c.what << ": " << result.err;
        }
        EXPECT_FALSE(fs::exists(installed.prefix.file("x.kvc"))) << c.what;
    }
}

TEST(CliVersion, BareVersionPrintsTheProgramsAndAfterACommandStillNamesTheFirmware)
{
    const auto version = clitest::runCli({"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "setwright-cli " + platform::programVersion() + "\n");

    testsupport::TempDir dir;
    for (const char* name : {"--firmware", "--version"}) {
        const std::string out = dir.file(std::string(name + 2) + ".kvc");
        const auto made = clitest::runCli({"new", "--model", "S482-P", name, "03:07:00", "--out", out});
        EXPECT_EQ(made.status, 0) << name << ": " << made.err;
        EXPECT_TRUE(fs::is_regular_file(out)) << name;
    }
    // A command whose --version lost its value is still a usage error, not the version.
    const auto missing = clitest::runCli({"new", "--model", "S482-P", "--out", dir.file("z.kvc"), "--version"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("--version needs a value"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

// What bash offers for the words typed so far, from the completion the tool writes.
std::string completed(const std::string& script, const std::string& words, int current)
{
    const std::string command = "bash -c 'source \"" + script + "\"; COMP_WORDS=(" + words + "); COMP_CWORD=" +
                                std::to_string(current) + "; _setwright_cli; echo \"${COMPREPLY[*]}\"'";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

TEST(CliCompletion, OffersCommandsOptionsAndLeavesValuesToFileNames)
{
    testsupport::TempDir dir;
    const auto written = clitest::runCli({"--bash-completion"});
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string script = dir.file("setwright-cli");
    std::ofstream(script) << written.out;
    const struct {
        const char* words;
        int current;
        const char* offered;
    } cases[] = {
        {"setwright-cli ne", 1, "new\n"},
        {"setwright-cli --port COM5 ide", 3, "identify\n"},
        {"setwright-cli new --fir", 2, "--firmware\n"},
        // Only the command's own options: read takes no --verify, write does.
        {"setwright-cli read --port COM5 --ver", 4, "--verbose\n"},
        {"setwright-cli write --port COM5 --ver", 4, "--verbose --verify\n"},
        {"setwright-cli new --po", 2, "\n"},
        {"setwright-cli --ver", 1, "--version\n"},
        {"setwright-cli read --out \"\"", 3, "\n"},    // a value: bash's own file names
        {"setwright-cli export \"\"", 2, "\n"},        // a command's argument: file names too
    };
    for (const auto& c : cases) EXPECT_EQ(completed(script, c.words, c.current), c.offered) << c.words;
}

}  // namespace
