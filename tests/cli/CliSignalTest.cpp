// Ctrl+C, SIGTERM or a closed terminal in the middle of a device command: the
// tool ends as the signal asks, a transfer first finishing its transaction,
// and the line is free for the next open.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using clitest::CliResult;
using clitest::CliRunOptions;
using clitest::SimulatedLine;

TEST(CliSignal, ASignalInTheMiddleOfACommandFreesTheLine)
{
    const struct {
        std::vector<std::string> command;
        int signal;
    } cases[] = {
        {{"read", "--out", "a.kvc"}, SIGINT},
        {{"read", "--out", "a.kvc"}, SIGTERM},
        {{"scan", "--addresses", "1-20"}, SIGHUP},
        {{"logbook", "--list"}, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + strsignal(c.signal));
        SimulatedLine bus({"--response-delay", "60"});
        ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
        std::vector<std::string> args = c.command;
        if (args[0] == "read") args[2] = bus.ports.file("a.kvc");
        args.push_back("--verbose");
        CliRunOptions options;
        // The first request on the line: the port is open and held.
        options.whenErrHolds = " S= ";
        options.then = [&c](pid_t tool) { ::kill(tool, c.signal); };
        const CliResult stopped = bus.run(args, options);
        EXPECT_EQ(stopped.signal, c.signal) << stopped.status << "\n" << stopped.err;
        EXPECT_FALSE(clitest::lineHeldExclusive(bus.ports.file("COM5")));
        const CliResult again = bus.run({"identify"});
        EXPECT_EQ(again.status, 0) << again.err;
    }
}

namespace {

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string changeLogOf(const std::string& serial)
{
    const std::string folder = std::filesystem::path(clitest::cliPath()).parent_path().string();
    return folder + "/changes/S482-P-" + serial + ".csv";
}

}  // namespace

// A signal in the middle of a transfer stops it between two transactions: the
// request on the wire gets its answer, every value that reached the device is
// in the change log, a read saves nothing, and the tool then ends by the signal.
TEST(CliSignal, AnInterruptedTransferEndsItsTransactionAndSaysWhatWasDone)
{
    const std::string serial = "7700131";
    std::filesystem::remove(changeLogOf(serial));
    SimulatedLine bus({"--serial", serial, "--response-delay", "40"});
    ASSERT_TRUE(bus.sim->started()) << bus.sim->errors();
    const std::string file = bus.ports.file("device.kvc");
    ASSERT_EQ(bus.run({"read", "--out", file}).status, 0);

    CliRunOptions options;
    // The second value on its way to the device.
    options.whenErrHolds = " S= 01 10 04 1B";
    options.then = [](pid_t tool) { ::kill(tool, SIGINT); };
    const CliResult write = bus.run({"write", file, "--yes", "--verbose"}, options);
    EXPECT_EQ(write.signal, SIGINT) << write.status << "\n" << write.err;
    EXPECT_NE(write.err.find("Interrupted: Write operation incomplete, canceled by user."), std::string::npos)
        << write.err;
    const std::size_t sent = countOf(write.err, " S= 01 10 ");
    EXPECT_GE(sent, 2u);
    EXPECT_EQ(countOf(write.err, " R= 01 10 "), sent) << "every request sent was answered before the end";
    const std::string log = simtest::readFile(changeLogOf(serial));
    EXPECT_EQ(countOf(log, ";written\r\n"), sent) << log;
    EXPECT_FALSE(clitest::lineHeldExclusive(bus.ports.file("COM5")));

    const std::string again = bus.ports.file("again.kvc");
    options.whenErrHolds = " S= 01 03 04 1E";  // a read well into the configuration
    options.then = [](pid_t tool) { ::kill(tool, SIGTERM); };
    const CliResult read = bus.run({"read", "--out", again, "--verbose"}, options);
    EXPECT_EQ(read.signal, SIGTERM) << read.status << "\n" << read.err;
    EXPECT_NE(read.err.find("Interrupted: the read stopped before its end; nothing was saved."), std::string::npos)
        << read.err;
    EXPECT_FALSE(std::filesystem::exists(again));
    EXPECT_EQ(countOf(read.err, " R= "), countOf(read.err, " S= "));
    EXPECT_FALSE(clitest::lineHeldExclusive(bus.ports.file("COM5")));
    EXPECT_EQ(bus.run({"identify"}).status, 0);
}
