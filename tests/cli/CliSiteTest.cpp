// setwright-cli site: a plan of instruments on a pseudo-terminal and on the
// simulator's own TCP port, a failing line, --resume and Ctrl+C.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

using clitest::CliResult;
using clitest::CliRunOptions;
using clitest::SimulatedLine;
using simtest::readFile;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The result column of each row of a summary, by plan line.
std::map<std::string, std::string> resultsIn(const std::string& summary)
{
    std::map<std::string, std::string> results;
    std::stringstream in(summary);
    std::string row;
    std::getline(in, row);
    while (std::getline(in, row)) {
        std::vector<std::string> f;
        std::stringstream fields(row);
        std::string field;
        while (std::getline(fields, field, ';')) f.push_back(field);
        if (f.size() >= 5) results[f[0]] = f[4];
    }
    return results;
}

}  // namespace

TEST(CliSite, APlanRunsEveryPortAndResumesWhatFailed)
{
    SimulatedLine bus({"--serial", "4242"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    simtest::SimProcess network({"--library", simtest::shippedLibrary(), "--tcp", "0", "--serial", "7"});
    ASSERT_TRUE(network.started()) << network.errors();
    const std::string plan = bus.ports.write("plan.csv", "port;address;expected;configuration;action\n"
                                                         "COM5;1;4242;;backup\n" +
                                                             network.port() + ";1;S482-P;;backup\n"
                                                                              "COM5;1;99999;;backup\n");
    const std::string out = bus.ports.file("site");
    const std::vector<std::string> run = {"site", plan, "--jobs", "2", "--out", out};
    const CliResult first = bus.run(run, false, {"--timeout", "200", "--tries", "1"});
    EXPECT_EQ(first.status, 3) << first.err;
    EXPECT_TRUE(has(first.err, "Site: 2 of 3 instruments done, 1 failed, 0 left")) << first.err;
    const std::string summary = readFile(out + "/summary.csv");
    EXPECT_EQ(resultsIn(summary), (std::map<std::string, std::string>{{"2", "ok"}, {"3", "ok"}, {"4", "failed"}}))
        << summary;
    EXPECT_TRUE(has(summary, "found another instrument than 99999")) << summary;
    EXPECT_TRUE(std::filesystem::exists(out + "/002-COM5-a1.kvc"));
    const std::string networkName = "003-tcp-127.0.0.1-" + network.port().substr(network.port().rfind(':') + 1) + "-a1";
    EXPECT_TRUE(std::filesystem::exists(out + "/" + networkName + ".kvc")) << networkName;

    // The plan mended; what finished is not done again.
    std::filesystem::remove(out + "/002-COM5-a1.kvc");
    bus.ports.write("plan.csv", "port;address;expected;configuration;action\n"
                                "COM5;1;4242;;backup\n" +
                                    network.port() + ";1;S482-P;;backup\n"
                                                     "COM5;1;4242;;backup\n");
    std::vector<std::string> resume = run;
    resume.push_back("--resume");
    const CliResult again = bus.run(resume, false, {"--timeout", "200", "--tries", "1"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(resultsIn(readFile(out + "/summary.csv")),
              (std::map<std::string, std::string>{{"2", "ok"}, {"3", "ok"}, {"4", "ok"}}));
    EXPECT_FALSE(std::filesystem::exists(out + "/002-COM5-a1.kvc"));
    EXPECT_TRUE(std::filesystem::exists(out + "/004-COM5-a1.kvc"));
}

TEST(CliSite, CtrlCEndsEveryPortAndTheSummarySaysWhatWasLeft)
{
    SimulatedLine bus({"--response-delay", "30"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    const std::string plan =
        bus.ports.write("plan.csv", "COM5,1,,,backup\nCOM5,1,,,backup\nCOM5,1,,,logbooks\n");
    const std::string out = bus.ports.file("site");
    CliRunOptions options;
    options.whenErrHolds = ": reading";
    options.then = [](pid_t tool) { ::kill(tool, SIGINT); };
    const CliResult result = bus.run({"site", plan, "--out", out}, options, {"--timeout", "300"});
    EXPECT_EQ(result.status, 130) << result.err;
    const auto results = resultsIn(readFile(out + "/summary.csv"));
    EXPECT_NE(results.at("1"), "ok");
    EXPECT_EQ(results.at("2"), "left");
    EXPECT_EQ(results.at("3"), "left");
    EXPECT_TRUE(has(result.err, "0 of 3 instruments done")) << result.err;
}

TEST(CliSite, AMalformedPlanIsRefusedWithItsLine)
{
    testsupport::TempDir dir;
    const struct {
        const char* plan;
        const char* says;
    } cases[] = {
        {"COM5;1;;;burn\n", "line 1: field 5 (action): the action must be backup, write, write+verify or logbooks."},
        {"port;address;e;c;a\nCOM5;300;;;backup\n", "line 2: field 2 (address): the slave address must be 1 to 247."},
        {"COM5;99999999999999999999;;;backup\n", "line 1: field 2 (address): the slave address must be 1 to 247."},
        {"COM5;+1;;;backup\n", "line 1: field 2 (address)"},
        {"COM5;1;99999999999999999999;;backup\n", "line 1: field 3 (expected serial number) must be 0 to 4294967295."},
        {"COM5;1;4294967296;;backup\n", "line 1: field 3 (expected serial number)"},
        {"COM5;1;S482\x1b[2J;;backup\n", "line 1: field 3 (expected model or serial) holds a control character."},
        {"COM5;1;;;write\n", "line 1: field 4 (configuration): write needs a configuration file."},
        {"COM5;1;backup\n", "line 1: five fields are wanted"},
        {"# nothing\n", "names no instrument"},
    };
    for (const auto& c : cases) {
        const std::string plan = dir.write("plan.csv", c.plan);
        const CliResult result = clitest::runCli({"site", plan, "--out", dir.file("out")});
        EXPECT_EQ(result.status, 2) << c.plan;
        EXPECT_TRUE(has(result.err, c.says)) << result.err;
    }
}
