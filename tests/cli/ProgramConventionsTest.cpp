// What every one of the three programs does with -h and with an option it does not know, as a user of
// mbpoll, git or apt expects: help on stdout with status 0; a usage error as one line naming the program and
// one line saying where help is, on stderr, with status 1 and nothing on stdout.
#include "CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Program {
    const char* name;
    std::string path;
};

std::vector<Program> programs()
{
    return {{"setwright", SETWRIGHT_WINDOW_PATH}, {"setwright-cli", clitest::cliPath()}, {"setwright-sim", SETWRIGHT_SIM_PATH}};
}

TEST(ProgramConventions, DashHHelpsAndAnUnknownOptionIsOneLineAndAHint)
{
    for (const Program& program : programs()) {
        clitest::CliRunOptions options;
        options.executable = program.path;
        // A desktop session's own folder, as a user's login gives it: Qt would warn about its absence.
        const testsupport::TempDir runtime;
        options.environment = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.path()};
        const clitest::CliResult help = clitest::runCli({"-h"}, options);
        EXPECT_EQ(help.status, 0) << program.name << help.err;
        EXPECT_EQ(help.out.rfind(std::string("usage: ") + program.name, 0), 0u) << program.name << help.out;

        const clitest::CliResult wrong = clitest::runCli({"--no-such-option"}, options);
        EXPECT_EQ(wrong.status, 1) << program.name << wrong.err;
        EXPECT_TRUE(wrong.out.empty()) << program.name << wrong.out;
        const std::vector<std::string> lines = linesOf(wrong.err);
        ASSERT_EQ(lines.size(), 2u) << program.name << wrong.err;
        EXPECT_EQ(lines[0].rfind(std::string(program.name) + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("--no-such-option"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind(std::string("(") + program.name + " --help tells the ", 0), 0u) << lines[1];
    }
}

// A terminal of 80 columns shows the window's and the simulator's help without a wrapped line.
TEST(ProgramConventions, TheWindowsAndTheSimulatorsHelpFitEightyColumns)
{
    for (const Program& program : programs()) {
        if (std::string(program.name) == "setwright-cli") continue;
        clitest::CliRunOptions options;
        options.executable = program.path;
        options.environment = {"QT_QPA_PLATFORM=offscreen"};
        const clitest::CliResult help = clitest::runCli({"--help"}, options);
        for (const std::string& line : linesOf(help.out)) EXPECT_LE(line.size(), 80u) << program.name << ": " << line;
    }
}

}  // namespace
