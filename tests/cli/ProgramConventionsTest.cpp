// What every one of the three programs does with -h and with an option it does not know, as a user of
// mbpoll, git or apt expects: help on stdout with status 0; a usage error as one line naming the program and
// one line saying where help is, on stderr, with status 1 and nothing on stdout.
#include "CliRun.h"
#include "support/TextHelpers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::linesOf;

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

// A terminal of 80 columns shows every program's help, and each command's, without a wrapped line.
TEST(ProgramConventions, TheWindowsAndTheSimulatorsHelpFitEightyColumns)
{
    for (const Program& program : programs()) {
        clitest::CliRunOptions options;
        options.executable = program.path;
        options.environment = {"QT_QPA_PLATFORM=offscreen"};
        const clitest::CliResult help = clitest::runCli({"--help"}, options);
        for (const std::string& line : linesOf(help.out)) EXPECT_LE(line.size(), 80u) << program.name << ": " << line;
    }
    for (const char* command : {"ports", "scan", "identify", "read", "write", "logbook", "command", "new", "export",
                                "diff", "changes", "site", "help"}) {
        const clitest::CliResult help = clitest::runCli({"help", command});
        EXPECT_EQ(help.status, 0) << command << help.err;
        EXPECT_EQ(help.out.rfind(std::string("usage: setwright-cli ") + command, 0), 0u) << help.out;
        EXPECT_NE(help.out.find("Example:\n  setwright-cli " + std::string(command)), std::string::npos) << help.out;
        for (const std::string& line : linesOf(help.out)) EXPECT_LE(line.size(), 80u) << command << ": " << line;
    }
}

// A command's own help, asked either way, is that command's: its options and an example, not the whole tool's.
TEST(ProgramConventions, ACommandsHelpIsItsOwn)
{
    const clitest::CliResult asked = clitest::runCli({"write", "--help"});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.out, clitest::runCli({"help", "write"}).out);
    EXPECT_EQ(asked.out, clitest::runCli({"write", "-h"}).out);
    EXPECT_NE(asked.out.find("--verify"), std::string::npos) << asked.out;
    EXPECT_EQ(asked.out.find("--book"), std::string::npos) << asked.out;
    EXPECT_EQ(asked.out.find("site"), std::string::npos) << asked.out;

    const clitest::CliResult unknown = clitest::runCli({"help", "fly"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.out.empty()) << unknown.out;
}

// Each command takes only its own options: another command's, given to it, is a usage error that names what it
// takes, before anything is done (no device is asked, no file written).
TEST(ProgramConventions, ACommandRefusesAnotherCommandsOption)
{
    const struct {
        std::vector<std::string> args;
        const char* named;  // what the error names among the options the command takes
    } cases[] = {
        {{"ports", "--port", "COM5"}, "--json"},
        {{"help", "--yes", "--out", "x"}, "no options of its own"},
        {{"read", "--port", "COM5", "--out", "x.kvc", "--book", "Totals"}, "--out --pdf"},
        {{"new", "--model", "S482-P", "--firmware", "030700", "--out", "x.kvc", "--verify"}, "--model"},
        {{"export", "plant.kvc", "--csv", "-", "--port", "COM5"}, "--csv"},
        {{"changes", "--serial", "5", "--verify"}, "--serial --model --json"},
        {{"write", "plant.kvc", "--jobs", "2"}, "the line options"},
    };
    for (const auto& c : cases) {
        const clitest::CliResult run = clitest::runCli(c.args);
        EXPECT_EQ(run.status, 1) << c.args[0] << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        const std::vector<std::string> lines = linesOf(run.err);
        ASSERT_EQ(lines.size(), 2u) << run.err;
        EXPECT_NE(lines[0].find(c.args[0] + " does not take "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], "(setwright-cli help " + c.args[0] + " tells its options)");
    }
}

}  // namespace
