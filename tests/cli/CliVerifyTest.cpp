// setwright-cli write --verify: the written parameters are read back, and a
// value the device acknowledged but did not keep, or refused, is named, with exit 3.
#include "CliFixture.h"
#include "support/SimProcess.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

using clitest::CliResult;
using clitest::SimulatedLine;

using testsupport::has;

namespace {

// A configuration of the simulated model with two values off its defaults.
std::string plantFile(const SimulatedLine& line)
{
    // Builds a fresh configuration file with the new command, then edits two of its values away
    // from the defaults, giving the write something to change and check.
    const std::string file = line.ports.file("plant.kvc");
    EXPECT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--out", file}).status, 0);
    std::string text = simtest::readFile(file);
    for (const auto& [name, value] : {std::pair{"TOTALUNIT", "3"}, std::pair{"PULSEWIDTH", "20"}}) {
        // Each name sits in a field of 20 characters before "= ", so TOTALUNIT (9 characters) gets
        // 11 spaces; the key must match that padding exactly for find to hit it.
        const std::string key = name + std::string(20 - std::string(name).size(), ' ') + "= ";
        const auto at = text.find(key);
        // Replaces only the value, from just after the key up to that line's CR LF, so the line
        // end and the rest of the file stay as they were.
        text.replace(at + key.size(), text.find("\r\n", at) - at - key.size(), value);
    }
    return line.ports.write("plant.kvc", text);
}

}  // namespace

TEST(CliVerify, AValueTheDeviceDidNotKeepIsNamedWithThree)
{
    // A case's faults are extra options for the simulator; out and err list fragments that must
    // each appear somewhere in that stream, not whole texts.
    struct Case {
        const char* what;
        std::vector<std::string> faults;
        int status;
        std::vector<std::string> out;
        std::vector<std::string> err;
    };
    const std::vector<Case> cases = {
        {"a device that keeps everything", {}, 0, {}, {"Read back: the device holds every value written."}},
        {"a device that acknowledges the pulse width and keeps its own",
         {"--ignore-write", "1204"},
         3,
         {"Menu          Caption      Parameter   Written  Read back\n"
          "Pulse Output  Pulse width  PULSEWIDTH  20       15\n\n1 parameter differs.\n"},
         {"Pulse width (PULSEWIDTH): written 20, read back 15"}},
        {"a device that refuses the pulse width outright: the write names it, the rest is proven",
         {"--write-protect", "1204"},
         3,
         {},
         {"Error during writing of parameters.", "Pulse width (PULSEWIDTH): not written, the device still holds 15",
          "Read back: the values the device took read back as written.", "; 1 was not written."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new simulator is started for each case, so one case's fault or written values never
        // carry into the next.
        std::vector<std::string> args = {"--model", "S482-P", "--version", "030700", "--serial", "5"};
        args.insert(args.end(), c.faults.begin(), c.faults.end());
        SimulatedLine line(args);
        ASSERT_TRUE(line.sim->started());
        const std::string file = plantFile(line);
        // With --verify the run reads back what it wrote, and a value kept differently or refused
        // gives status 3 instead of 0.
        const CliResult result = line.run({"write", file, "--yes", "--verify"});
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        for (const std::string& part : c.out) EXPECT_TRUE(has(result.out, part)) << part << " in:\n" << result.out;
        for (const std::string& part : c.err) EXPECT_TRUE(has(result.err, part)) << part << " in:\n" << result.err;
        // No expected stdout means stdout must be empty, as when a refused write reports only on
        // stderr.
        if (c.out.empty()) {
            EXPECT_EQ(result.out, "");
        }
    }
}
