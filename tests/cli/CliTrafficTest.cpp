// setwright-cli --traffic: the communication monitor's CSV of a whole run,
// written however the run ends, with --verbose's output left as it was.
#include "CliFixture.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

using clitest::CliResult;
using clitest::SimulatedLine;
using simtest::readFile;

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "lines end CR LF: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const char* kHeader = "Time,Slave,Function,Register,Count,Request,Answer,ms,Tries,Result,Meaning,Port";

}  // namespace

TEST(CliTraffic, AReadWritesEveryTransactionAndVerboseStaysAsItWas)
{
    SimulatedLine line({"--model", "S482-P", "--serial", "77"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string traffic = line.ports.file("traffic.csv");
    const CliResult plain = line.run({"identify", "--verbose"});
    const CliResult traced = line.run({"identify", "--verbose", "--traffic", traffic});
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(traced.out, plain.out);
    const auto requests = [](const std::string& err) {
        std::vector<std::string> sent;
        std::istringstream in(err);
        for (std::string l; std::getline(in, l);)
            if (l.find(" S= ") != std::string::npos) sent.push_back(l.substr(l.find(" S= ")));
        return sent;
    };
    EXPECT_EQ(requests(traced.err), requests(plain.err)) << "--verbose tells the same traffic";

    const auto lines = linesOf(readFile(traffic));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines.size() - 1, requests(traced.err).size()) << "one row a transaction";
    // The serial number asked for and answered (77), the master's word, what it was for.
    const std::string serial = ",1,Read registers,165,2,01 03 00 A5 00 02 D4 28,01 03 04 00 00 00 4D 3A 06,";
    bool found = false;
    for (const std::string& l : lines)
        if (l.find(serial) != std::string::npos) {
            found = true;
            EXPECT_NE(l.find(",1,Success,identification"), std::string::npos) << l;
        }
    EXPECT_TRUE(found) << readFile(traffic);
}

TEST(CliTraffic, ARunThatFindsNoDeviceStillLeavesItsTimeOuts)
{
    SimulatedLine line({"--silent-after", "0"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string traffic = line.ports.file("traffic.csv");
    const CliResult result =
        line.run({"identify", "--traffic", traffic}, false, {"--port", "COM5", "--timeout", "50", "--tries", "1"});
    EXPECT_EQ(result.status, 2) << result.err;
    const auto lines = linesOf(readFile(traffic));
    ASSERT_GE(lines.size(), 2u) << readFile(traffic);
    EXPECT_EQ(lines[0], kHeader);
    const std::regex unanswered(R"(,01 [0-9A-F]{2} 00 A5 00 02 [0-9A-F]{2} [0-9A-F]{2},,\d+\.\d,1,Response timeout,identification,COM5$)");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The date and time, the request, no answer, the time waited, one try, the master's word, what it was
        // for, the port.
        EXPECT_TRUE(std::regex_search(lines[i], std::regex(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3},)"))) << lines[i];
        EXPECT_TRUE(std::regex_search(lines[i], unanswered)) << lines[i];
    }
}

// A traffic file that cannot be written fails the run, whatever the transfer
// earned (which is still told), and an earlier run's file is never left to
// pass for this run's: on a disk that fills up, on a device that is full, in
// a folder that is not there (known before the device is asked anything).
TEST(CliTraffic, AFileThatCannotBeWrittenFailsTheRunAndTheEarlierFileIsNotTakenForIt)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "77", "--set", "TOTALUNIT=3"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    testsupport::TempDir out;
    const std::string earlier = "an earlier run's traffic\r\n";
    const std::string traffic = out.write("traffic.csv", earlier);
    ASSERT_EQ(::symlink("/dev/full", out.file("full.csv").c_str()), 0);
    const std::string plant = out.file("plant.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--out", plant}).status, 0);
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::string target;
        bool diskFills;
        std::string told;      // on stdout: the transfer's own result
        std::string reason;    // on stderr, after the file's name
    };
    const std::vector<Case> cases = {
        {"identify, the disk fills up", {"identify"}, traffic, true, "serial", "File too large"},
        {"diff that found differences, the disk fills up", {"diff", plant}, traffic, true, "1 parameter differs.",
         "File too large"},
        {"identify, a full device", {"identify"}, out.file("full.csv"), false, "serial", "No space left on device"},
        {"identify, no such folder", {"identify"}, out.file("gone/traffic.csv"), false, "", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.command;
        args.insert(args.end(), {"--traffic", c.target});
        CliResult result;
        {
            testsupport::FileSizeLimit fullDisk(c.diskFills ? 200 : RLIM_INFINITY);
            ASSERT_TRUE(fullDisk.applied());
            result = line.run(args);
        }
        EXPECT_EQ(result.status, 2) << result.out << result.err;
        if (c.told.empty()) EXPECT_EQ(result.out, "") << "refused before the device was asked";
        else EXPECT_NE(result.out.find(c.told), std::string::npos) << result.out;
        EXPECT_NE(result.err.find("Traffic: Unable to save the traffic.\n" + c.target + ": " + c.reason),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(readFile(traffic), earlier);
        EXPECT_EQ(result.err.find("earlier run's") != std::string::npos, c.target == traffic) << result.err;
        EXPECT_EQ(testsupport::namesIn(out.path()), (std::set<std::string>{"traffic.csv", "full.csv", "plant.kvc"}));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(out.file("full.csv")));
}
