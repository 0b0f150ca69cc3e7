// Ctrl+C, SIGTERM or a closed terminal in the middle of a device command: the
// tool ends as the signal asks, and the line is free for the next open.
#include "CliFixture.h"

#include <gtest/gtest.h>

#include <csignal>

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
