// setwright-cli site: a plan of instruments on a pseudo-terminal and on the
// simulator's own TCP port, a failing line, --resume and Ctrl+C.
#include "CliFixture.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using clitest::CliResult;
using clitest::CliRunOptions;
using clitest::SimulatedLine;
using simtest::readFile;

using testsupport::has;

namespace {

// The result column of each row of a summary, by plan line.
std::map<std::string, std::string> resultsIn(const std::string& summary)
{
    std::map<std::string, std::string> results;
    std::stringstream in(summary);
    std::string row;
    // The first row is a header and is skipped. Rows with fewer than five fields are ignored, and
    // a repeated plan line keeps its later row. For example, "3;a;b;c;ok" gives results["3"] =
    // "ok".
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

// Polls `condition` until it holds or `boundMs` have passed.
bool eventually(const std::function<bool()>& condition, int boundMs = 20000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        // The condition is checked before the deadline, so it runs at least once even with a bound
        // of 0.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A process's state letter from /proc ('\0' once it is gone).
char stateOf(pid_t pid, pid_t* parent = nullptr)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // The command name in parentheses can hold spaces or ')', so parsing starts after the last
    // ')'. The "+ 2" skips ") ", leaving the state letter and then the parent's pid. An unreadable
    // file, such as one for a process that is gone, gives '\0'.
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos) return '\0';
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = '\0';
    long ppid = 0;
    rest >> state >> ppid;
    if (parent) *parent = static_cast<pid_t>(ppid);
    return state;
}

std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    // Only numeric /proc entries are processes. One that exits between listing and reading yields
    // '\0' and is left out.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t ppid = 0;
        if (stateOf(std::stoi(name), &ppid) != '\0' && ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

bool ended(pid_t pid)
{
    const char state = stateOf(pid);
    // A zombie ('Z') has already exited and is only waiting to be reaped, so it counts as ended.
    return state == '\0' || state == 'Z' || state == 'X';
}

// Rows of a traffic file, its header left out.
std::vector<std::string> trafficRows(const std::string& path)
{
    std::vector<std::string> rows;
    std::stringstream in(readFile(path));
    std::string row;
    // The first line is the header; blank rows are dropped.
    std::getline(in, row);
    while (std::getline(in, row))
        if (!row.empty()) rows.push_back(row);
    return rows;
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
    // With a single try, the mismatched instrument fails on its first attempt.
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
        {"COM5;1;;;burn\n", "line 1: field 5 (action): the action must be backup, write, write+verify, write-changed or logbooks."},
        {"port;address;e;c;a\nCOM5;300;;;backup\n", "line 2: field 2 (address): the slave address must be 1 to 247."},
        {"COM5;99999999999999999999;;;backup\n", "line 1: field 2 (address): the slave address must be 1 to 247."},
        {"COM5;+1;;;backup\n", "line 1: field 2 (address)"},
        {"COM5;1;99999999999999999999;;backup\n", "line 1: field 3 (expected serial number) must be 0 to 4294967295."},
        {"COM5;1;4294967296;;backup\n", "line 1: field 3 (expected serial number)"},
        {"COM5;1;S482\x1b[2J;;backup\n", "line 1: field 3 (expected model or serial) holds a control character."},
        {"COM5;1;;;write\n", "line 1: field 4 (configuration): write needs a configuration file."},
        {"COM5;1;backup\n", "line 1: five fields are wanted"},
        {"COM5;1;;\"open.kvc;write\n", "line 1: a quote is not closed."},
        {"# nothing\n", "names no instrument"},
    };
    // The same plan.csv is overwritten for each case, and each plan must be refused with status 2
    // before any instrument runs.
    for (const auto& c : cases) {
        const std::string plan = dir.write("plan.csv", c.plan);
        const CliResult result = clitest::runCli({"site", plan, "--out", dir.file("out")});
        EXPECT_EQ(result.status, 2) << c.plan;
        EXPECT_TRUE(has(result.err, c.says)) << result.err;
    }
}

TEST(CliSite, QuotedFieldsKeepTheirSeparatorsSpacesAndQuotes)
{
    SimulatedLine bus({"--serial", "4242"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    // Configurations whose names a plain split would cut: a ';', a ',', spaces and a quote.
    std::filesystem::create_directories(bus.ports.file("site plans"));
    // These names hold a ';', a ',', spaces and a double quote: each would break a split that
    // ignores quoting.
    for (const char* name : {"site plans/s482; v2.kvc", "site plans/a, \"b\".kvc"}) {
        const CliResult saved = bus.run({"read", "--out", bus.ports.file(name)});
        ASSERT_EQ(saved.status, 0) << saved.err;
    }
    const std::string plan = bus.ports.write("plan.csv", "\"port\";\"address\";expected;configuration;action\n"
                                                         "\"COM5\"; 1 ;\"4242\";  \"site plans/s482; v2.kvc\"  ;write\n"
                                                         "COM5,1,,\"site plans/a, \"\"b\"\".kvc\",write\n");
    const std::string out = bus.ports.file("site");
    const CliResult result = bus.run({"site", plan, "--out", out}, false, {"--timeout", "300"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(resultsIn(readFile(out + "/summary.csv")), (std::map<std::string, std::string>{{"2", "ok"}, {"3", "ok"}}))
        << readFile(out + "/summary.csv");
}

// write-changed writes only what differs: the instrument's log says how many, and the device holds the file.
TEST(CliSite, WriteChangedSendsOnlyWhatDiffers)
{
    SimulatedLine bus({"--serial", "4242"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    const std::string read = bus.ports.file("device.kvc");
    ASSERT_EQ(bus.run({"read", "--out", read}).status, 0);
    clitest::withValues(read, {{"PULSEWIDTH", "20"}});
    // The configuration is named relative to the folder that holds plan.csv. Only PULSEWIDTH
    // differs from the device, so the log must report exactly one value written.
    const std::string plan = bus.ports.write("plan.csv", "COM5;1;4242;device.kvc.changed.kvc;write-changed\n");
    const std::string out = bus.ports.file("site");
    const CliResult result = bus.run({"site", plan, "--out", out}, false, {"--timeout", "300"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(resultsIn(readFile(out + "/summary.csv")), (std::map<std::string, std::string>{{"1", "ok"}}))
        << readFile(out + "/summary.csv");
    EXPECT_TRUE(has(readFile(out + "/001-COM5-a1.log"), "the 1 value that differed from the device was written"))
        << readFile(out + "/001-COM5-a1.log");
    EXPECT_EQ(simtest::dumpValue(bus.dump(), "PULSEWIDTH"), "20");
}

TEST(CliSite, AKilledSiteTakesItsRunsWithItAndFreesTheirLines)
{
    // A 400 ms response delay keeps the backup slow enough for the kill to land while the run is
    // still reading.
    SimulatedLine bus({"--response-delay", "400"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    const std::string plan = bus.ports.write("plan.csv", "COM5,1,,,backup\n");
    const std::string out = bus.ports.file("site");
    std::vector<pid_t> runs;
    CliRunOptions options;
    options.whenErrHolds = ": reading";
    // The hook waits until the site has a child process (the instrument's run), records it, then
    // kills the site outright. An ASSERT failure here returns only from the lambda.
    options.then = [&runs](pid_t site) {
        ASSERT_TRUE(eventually([&] { return !(runs = childrenOf(site)).empty(); }));
        ::kill(site, SIGKILL);
    };
    const CliResult killed = bus.run({"site", plan, "--out", out}, options, {"--timeout", "1000"});
    EXPECT_EQ(killed.signal, SIGKILL) << killed.err;
    ASSERT_EQ(runs.size(), 1u);
    // The orphaned run must end by itself and release the port; no backup file may be left behind.
    EXPECT_TRUE(eventually([&] { return ended(runs[0]); })) << "the instrument's run goes on without its site";
    EXPECT_FALSE(clitest::lineHeldExclusive(bus.ports.file("COM5")));
    const CliResult again = bus.run({"identify"}, false, {"--port", "COM5", "--timeout", "1000"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(std::filesystem::exists(out + "/001-COM5-a1.kvc"));
}

TEST(CliSite, ASecondSiteOnTheSameFolderIsRefusedWhileTheFirstRuns)
{
    SimulatedLine bus({"--response-delay", "40"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    const std::string plan = bus.ports.write("plan.csv", "COM5,1,,,backup\n");
    const std::string out = bus.ports.file("site");
    CliResult second;
    pid_t first = 0;
    CliRunOptions options;
    options.whenErrHolds = ": reading";
    // The hook runs inside runCli's poll loop, so the second site runs to completion while the
    // first is mid-read and its output is not being drained. The second must be refused and name
    // the first's process id.
    options.then = [&](pid_t site) {
        first = site;
        second = bus.run({"site", plan, "--out", out}, false, {"--timeout", "300"});
    };
    const CliResult result = bus.run({"site", plan, "--out", out}, options, {"--timeout", "300"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_TRUE(has(second.err, "The folder " + out + " is in use by another site run (process " +
                                    std::to_string(first) + ")"))
        << second.err;
    EXPECT_EQ(resultsIn(readFile(out + "/summary.csv")), (std::map<std::string, std::string>{{"1", "ok"}}));

    // A run that was killed holds the folder no longer.
    std::vector<pid_t> runs;
    options.then = [&runs](pid_t site) {
        ASSERT_TRUE(eventually([&] { return !(runs = childrenOf(site)).empty(); }));
        ::kill(site, SIGKILL);
    };
    // After the killed site's runs have ended, the folder's lock must no longer block a new site.
    bus.run({"site", plan, "--out", out}, options, {"--timeout", "300"});
    for (const pid_t run : runs) EXPECT_TRUE(eventually([&] { return ended(run); }));
    const CliResult after = bus.run({"site", plan, "--out", out}, false, {"--timeout", "300"});
    EXPECT_EQ(after.status, 0) << after.err;
}

TEST(CliSite, TheRunsGetTheTransferOptionsAndTakeNoPlanFieldForAnOption)
{
    SimulatedLine bus({"--serial", "4242"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    // A configuration whose name starts like an option, named from the plan's own folder.
    const CliResult saved = bus.run({"read", "--out", bus.ports.file("-x.kvc")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    bus.ports.write("plan.csv", "COM5;1;4242;;backup\nCOM5;1;;-x.kvc;write\n");
    CliRunOptions options;
    // The plan, output and traffic folders are given relatively and resolve against this working
    // directory.
    options.workingDirectory = bus.ports.path();
    const std::vector<std::string> line = {"--port", "COM5", "--timeout", "300"};

    const CliResult plain = bus.run({"site", "plan.csv", "--out", "plain", "--traffic", "plain-traffic"}, options, line);
    EXPECT_EQ(plain.status, 0) << plain.err << readFile(bus.ports.file("plain/002-COM5-a1.log"));
    // One file per instrument: the identification's traffic and the read's, under one header.
    const std::vector<std::string> rows = trafficRows(bus.ports.file("plain-traffic/001-COM5-a1.csv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(has(rows.front(), "identification")) << rows.front();
    // substr(1) skips the file's first character, so a second "Time," header anywhere later would
    // match: one header per file, even though identification and read traffic are both in it.
    EXPECT_FALSE(has(readFile(bus.ports.file("plain-traffic/001-COM5-a1.csv")).substr(1), "\nTime,")) ;
    EXPECT_GT(rows.size(), 20u);
    EXPECT_FALSE(trafficRows(bus.ports.file("plain-traffic/002-COM5-a1.csv")).empty());
    // Without --verbose, the instrument's log holds no request lines.
    EXPECT_FALSE(has(readFile(bus.ports.file("plain/001-COM5-a1.log")), " S= "));

    const CliResult combined = bus.run(
        {"site", "plan.csv", "--out", "combined", "--traffic", "combined-traffic", "--combine", "--verbose"}, options,
        line);
    EXPECT_EQ(combined.status, 0) << combined.err;
    const std::size_t combinedRows = trafficRows(bus.ports.file("combined-traffic/001-COM5-a1.csv")).size();
    // --combine merges requests into fewer transactions, so fewer traffic rows appear. Capping the
    // request size at 2 splits them again and gives more rows than the combined run.
    EXPECT_LT(combinedRows, rows.size());
    EXPECT_TRUE(has(readFile(bus.ports.file("combined/001-COM5-a1.log")), " S= "));

    const CliResult small = bus.run({"site", "plan.csv", "--out", "small", "--traffic", "small-traffic", "--combine",
                                     "--largest-request", "2"},
                                    options, line);
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_GT(trafficRows(bus.ports.file("small-traffic/001-COM5-a1.csv")).size(), combinedRows);
}

TEST(CliSite, AFailureReasonIsFoundAmongTheTraffic)
{
    // The device falls silent within its identification: the reason comes after the traffic.
    SimulatedLine bus({"--silent-after", "12"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    const std::string plan = bus.ports.write("plan.csv", "COM5;1;;;logbooks\n");
    const std::string out = bus.ports.file("site");
    const CliResult result =
        bus.run({"site", plan, "--out", out, "--verbose"}, false, {"--timeout", "100", "--tries", "1"});
    EXPECT_EQ(result.status, 3) << result.err;
    const std::string log = readFile(out + "/001-COM5-a1.log");
    const std::string summary = readFile(out + "/summary.csv");
    EXPECT_TRUE(has(log, " S= ")) << log;
    // The reason is the summary's last field. It is looked for in the log minus its final two
    // characters, and it must not be one of the traffic lines themselves.
    const std::string message = summary.substr(summary.rfind(";") + 1);
    EXPECT_GT(message.size(), 4u) << summary;
    EXPECT_TRUE(has(log, message.substr(0, message.size() - 2))) << summary;
    for (const char* traffic : {" S= ", " R= ", "Success", "Response timeout"})
        EXPECT_FALSE(has(message, traffic)) << summary;
}
