// The change log from the command line: every parameter a write sent, one
// whole line each, also when the write is killed midway; `changes` shows it.
#include "CliFixture.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using clitest::CliResult;
using clitest::SimulatedLine;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The tool writes beside itself, as it does for its error logs.
std::string logPath(const std::string& serial)
{
    return std::filesystem::path(clitest::cliPath()).parent_path().string() + "/changes/S482-P-" + serial + ".csv";
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// Every line ends with CR LF and has the nine fields of the header.
void expectWholeLines(const std::string& text)
{
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (const std::string& line : lines(text)) {
        EXPECT_EQ(line.back(), '\r') << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 8) << line;
    }
}

// The simulated model's defaults as a configuration file.
std::string defaultsFile(const SimulatedLine& line)
{
    const std::string file = line.ports.file("plant.kvc");
    EXPECT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--out", file}).status, 0);
    return file;
}

}  // namespace

TEST(CliChangeLog, EveryParameterSentIsALineAndChangesShowsThem)
{
    std::filesystem::remove(logPath("7700123"));
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "7700123", "--write-protect", "1204"});
    ASSERT_TRUE(line.sim->started());
    const std::string file = defaultsFile(line);
    const CliResult write = line.run({"write", file, "--yes"});
    EXPECT_EQ(write.status, 3) << write.err;  // the pulse width was refused

    const std::string log = simtest::readFile(logPath("7700123"));
    expectWholeLines(log);
    const std::vector<std::string> all = lines(log);
    EXPECT_EQ(all.front(), "Date and time;Front end;Port;Slave address;Parameter;Caption;Value before;Value written;Result\r");
    const auto named = [&](const std::string& name) {
        return std::find_if(all.begin(), all.end(), [&](const std::string& l) { return has(l, ";" + name + ";"); });
    };
    ASSERT_NE(named("TOTALUNIT"), all.end());
    EXPECT_TRUE(has(*named("TOTALUNIT"), ";command line;COM5;1;TOTALUNIT;Total unit;;l;written\r")) << *named("TOTALUNIT");
    ASSERT_NE(named("PULSEWIDTH"), all.end());
    EXPECT_TRUE(has(*named("PULSEWIDTH"), ";PULSEWIDTH;Pulse width;;15;not written\r")) << *named("PULSEWIDTH");
    // Settings the device keeps of itself and runtime values are never sent.
    EXPECT_EQ(named("TOTALCOMP"), all.end());
    EXPECT_EQ(named("SERIALNO"), all.end());

    const CliResult shown = clitest::runCli({"changes", "--serial", "7700123"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, log);
    EXPECT_EQ(clitest::runCli({"changes", "--serial", "7700124"}).status, 2);
    EXPECT_EQ(clitest::runCli({"changes"}).status, 1);
}

TEST(CliChangeLog, AWriteKilledMidwayLeavesOnlyWholeLines)
{
    std::filesystem::remove(logPath("7700125"));
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "7700125", "--response-delay", "40"});
    ASSERT_TRUE(line.sim->started());
    const std::string file = defaultsFile(line);
    clitest::CliRunOptions killedSoon;
    killedSoon.environment = {"SETWRIGHT_PORTS_DIR=" + line.ports.path()};
    killedSoon.timeoutMs = 1500;
    const std::string settings = line.ports.file("empty.ini");
    std::ofstream{settings};
    const CliResult killed = clitest::runCli({"write", file, "--yes", "--port", "COM5", "--timeout", "300", "--settings",
                                              settings},
                                             killedSoon);
    ASSERT_EQ(killed.status, -1) << "the write finished before it could be killed: " << killed.err;
    const std::string cut = simtest::readFile(logPath("7700125"));
    expectWholeLines(cut);
    const std::size_t loggedBeforeKill = lines(cut).size() - 1;
    EXPECT_GT(loggedBeforeKill, 0u);

    // The next write goes on in the same file under the one header.
    EXPECT_EQ(line.run({"write", file, "--yes"}).status, 0);
    const std::string whole = simtest::readFile(logPath("7700125"));
    expectWholeLines(whole);
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
    const std::vector<std::string> all = lines(whole);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return has(l, "Date and time;"); }), 1);
    EXPECT_GT(all.size() - 1, loggedBeforeKill);
}
