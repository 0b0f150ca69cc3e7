// The error log of a read from the command line, where the program writes as
// an installed copy does: a log that cannot be written is named on stderr and
// leaves the read and its exit status as they were; a run killed half-way
// leaves a log of whole lines.
#include "CliFixture.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

using testsupport::countOf;
using testsupport::has;

namespace {

struct InstalledReader {
    InstalledReader()
    {
        fs::create_directories(installed.data);
        fs::create_directory_symlink(simtest::shippedLibrary(), installed.data + "/lib");
    }
    // Reads the instrument with a short time-out; the three K-factor registers never answer.
    clitest::CliResult read(clitest::CliRunOptions options = {}) const
    {
        return installed.run({"read", "--out", out, "--port", "COM5", "--timeout", "100", "--tries", "1", "--settings",
                              line.ports.file("no-settings.ini"), "--verbose"},
                             line.ports.path(), std::move(options));
    }
    clitest::InstalledCopy installed;
    clitest::SimulatedLine line{{"--model", "S482-P", "--version", "030700", "--silent-register", "1052",
                                 "--silent-register", "1054", "--silent-register", "1056"}};
    const std::string out = installed.prefix.file("read.kvc");
    const std::string logFolder = installed.userConfig + "/Setwright";
};

}  // namespace

TEST(CliErrorLog, ALogThatCannotBeWrittenIsNamedOnceAndTheReadGoesOn)
{
    InstalledReader reader;
    ASSERT_TRUE(reader.line.sim->started()) << reader.line.sim->errors();
    // A file where the program's folder should be, as a broken home directory has it.
    fs::create_directories(reader.installed.userConfig);
    reader.installed.prefix.write("home/.config/Setwright", "");
    const clitest::CliResult read = reader.read();
    // What the device work earned: saved, with parameters missing.
    EXPECT_EQ(read.status, 3) << read.err;
    EXPECT_TRUE(fs::is_regular_file(reader.out));
    const std::string log = clitest::errorLogOf(read.err);
    ASSERT_EQ(log.rfind(reader.logFolder + "/ReadLog", 0), 0u) << read.err;
    EXPECT_EQ(countOf(read.err, "Error log: The error log could not be written.\n" + log + ": Not a directory\n"), 1)
        << read.err;
}

TEST(CliErrorLog, AReadKilledHalfWayLeavesWholeLines)
{
    InstalledReader reader;
    ASSERT_TRUE(reader.line.sim->started()) << reader.line.sim->errors();
    clitest::CliRunOptions killed;
    // The request after the two K-factor registers that went unanswered (1052, 1054).
    killed.whenErrHolds = " S= 01 03 04 1F";
    killed.then = [](pid_t tool) { ::kill(tool, SIGKILL); };
    const clitest::CliResult read = reader.read(killed);
    ASSERT_EQ(read.signal, SIGKILL) << read.err;
    std::vector<std::string> logs;
    for (const auto& entry : fs::directory_iterator(reader.logFolder))
        if (entry.path().filename().string().rfind("ReadLog", 0) == 0) logs.push_back(entry.path().string());
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = simtest::readFile(logs[0]);
    EXPECT_TRUE(has(log, "Model ID: S482-P_030700\r\nTool Version: Version: 4.2\r\nDate: ")) << log;
    EXPECT_TRUE(has(log, "\r\n\r\nK-factor total, Value: ")) << log;
    EXPECT_EQ(countOf(log, "\r\n"), 6) << log;
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << log;
}
