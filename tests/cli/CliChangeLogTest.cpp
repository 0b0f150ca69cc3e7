// The change log from the command line: every parameter a write sent, one
// whole line each, also when the write is killed midway; `changes` shows it.
#include "CliFixture.h"
#include "controller/ChangeLog.h"
#include "support/SimProcess.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using clitest::CliResult;
using clitest::SimulatedLine;
using clitest::withValues;

using testsupport::has;

namespace {

// The tool writes beside itself, as it does for its error logs.
std::string logPath(const std::string& serial, const std::string& model = "S482-P")
{
    const std::string folder = std::filesystem::path(clitest::cliPath()).parent_path().string();
    return folder + "/changes/" + model + "-" + serial + ".csv";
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

// The log's rows as the window reads them, without the column names.
std::vector<std::vector<std::string>> rowsIn(const std::string& path)
{
    auto rows = changelog::rowsOf(simtest::readFile(path));
    if (!rows.empty()) rows.erase(rows.begin());
    return rows;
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

// The Port column names the port the way the user named it, not the number
// the tool reached it through.
TEST(CliChangeLog, ThePortIsLoggedAsTheUserNamedIt)
{
    struct Case {
        const char* what;
        std::string serial;
        bool network;
    };
    for (const Case& c :
         {Case{"a pseudo-terminal's path", "7700131", false}, Case{"a network port", "7700132", true}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(logPath(c.serial));
        testsupport::TempDir dir;
        std::vector<std::string> simArgs = {"--library", simtest::shippedLibrary(), "--serial", c.serial};
        if (c.network) simArgs.insert(simArgs.end(), {"--tcp", "0", "--tcp-host", "127.0.0.1"});
        else simArgs.insert(simArgs.end(), {"--link", dir.file("instrument")});
        simtest::SimProcess sim(simArgs);
        ASSERT_TRUE(sim.started()) << sim.errors();
        // No ports folder leads to the device: the tool reaches it through a number of its own.
        std::filesystem::create_directories(dir.file("no-ports"));
        dir.write("no-settings.ini", "");
        const std::string port = c.network ? sim.port() : dir.file("instrument");
        const std::string file = dir.file("plant.kvc");
        ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--out", file}).status, 0);
        clitest::CliRunOptions options;
        options.environment = {"SETWRIGHT_PORTS_DIR=" + dir.file("no-ports")};
        const CliResult write = clitest::runCli(
            {"write", file, "--yes", "--port", port, "--timeout", "300", "--settings", dir.file("no-settings.ini")},
            options);
        ASSERT_EQ(write.status, 0) << write.err;
        const auto rows = rowsIn(logPath(c.serial));
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) EXPECT_EQ(row[2], port) << row[4];
    }
}

// A value the device acknowledged but did not keep is logged as such after the
// read-back, once; a value written carries the note of its own value.
TEST(CliChangeLog, AValueTheDeviceDidNotKeepIsLoggedAsNotKept)
{
    std::filesystem::remove(logPath("7700133"));
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "7700133", "--ignore-write", "1204"});
    ASSERT_TRUE(line.sim->started());
    const std::string device = line.ports.file("device.kvc");
    ASSERT_EQ(line.run({"read", "--out", device}).status, 0);
    const std::string file = withValues(device, {{"PULSEWIDTH", "20"}, {"PULSEAMOUNT", "5"}});
    const CliResult write = line.run({"write", file, "--yes", "--verify"});
    EXPECT_EQ(write.status, 3) << write.err;

    const std::string path = logPath("7700133");
    expectWholeLines(simtest::readFile(path));
    const auto rows = rowsIn(path);
    const auto rowOf = [&](const std::string& name) {
        std::vector<std::vector<std::string>> found;
        for (const auto& row : rows)
            if (row[4] == name) found.push_back(row);
        return found;
    };
    const auto width = rowOf("PULSEWIDTH");
    ASSERT_EQ(width.size(), 1u);
    EXPECT_EQ(width[0][7], "20");
    EXPECT_EQ(width[0][8], "not kept, the device holds 15");
    const auto amount = rowOf("PULSEAMOUNT");
    ASSERT_EQ(amount.size(), 1u);
    EXPECT_EQ(amount[0][7], "5 l / pulse");
    EXPECT_EQ(amount[0][8], "written");
    const CliResult shown = clitest::runCli({"changes", "--serial", "7700133"});
    EXPECT_TRUE(has(shown.out, ";PULSEWIDTH;Pulse width;;20;not kept, the device holds 15\r\n")) << shown.out;
}

// Texts from a file that a spreadsheet would run, or that would steer a
// terminal: the log keeps them from running, `changes` shows them as they are
// with their control characters visible.
TEST(CliChangeLog, TextsAreKeptFromRunningInASpreadsheetOrATerminal)
{
    std::filesystem::remove(logPath("7700134", "T263-P"));
    testsupport::TempDir dir;
    // The ticket printer's type carries its printer, with the header texts.
    simtest::SimProcess sim({"--library", simtest::shippedLibrary(), "--model", "T263-P", "--version", "030900",
                             "--type", "T263-P-ZP", "--serial", "7700134", "--link", dir.file("COM5")});
    ASSERT_TRUE(sim.started()) << sim.errors();
    dir.write("no-settings.ini", "");
    clitest::CliRunOptions options;
    options.environment = {"SETWRIGHT_PORTS_DIR=" + dir.path()};
    const std::vector<std::string> port = {"--port",     "COM5", "--timeout", "300",
                                           "--settings", dir.file("no-settings.ini")};
    std::vector<std::string> read = {"read", "--out", dir.file("device.kvc")};
    read.insert(read.end(), port.begin(), port.end());
    ASSERT_EQ(clitest::runCli(read, options).status, 0);
    const std::string formula = "=HYPERLINK(\"x\")";
    const std::string file =
        withValues(dir.file("device.kvc"),
                   {{"PRTHEADER1", formula}, {"PRTHEADER2", "\x1b]0;owned\x07"}, {"PRTHEADER3", "-12"}});
    std::vector<std::string> write = {"write", file, "--yes"};
    write.insert(write.end(), port.begin(), port.end());
    const CliResult written = clitest::runCli(write, options);
    ASSERT_EQ(written.status, 0) << written.err;

    const std::string log = simtest::readFile(logPath("7700134", "T263-P"));
    // In the file: the formula as a text, the number as a number, no text's length beside it.
    EXPECT_TRUE(has(log, ";\"'=HYPERLINK(\"\"x\"\")\";written\r\n")) << log;
    EXPECT_TRUE(has(log, ";-12;written\r\n")) << log;
    // Read back for a person: as the file gave it.
    const auto rows = rowsIn(logPath("7700134", "T263-P"));
    const auto header1 = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[4] == "PRTHEADER1"; });
    ASSERT_NE(header1, rows.end());
    EXPECT_EQ((*header1)[7], formula);

    const CliResult shown = clitest::runCli({"changes", "--serial", "7700134"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(has(shown.out, ";\"=HYPERLINK(\"\"x\"\")\";written\r\n")) << shown.out;
    EXPECT_TRUE(has(shown.out, ";\"\\x1B]0;owned\\x07\";written\r\n")) << shown.out;
    EXPECT_FALSE(has(shown.out, "\x1b")) << shown.out;
}
