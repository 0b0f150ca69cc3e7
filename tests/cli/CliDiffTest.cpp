// setwright-cli diff: two files, or the device and a file, compared in the
// words of the pages, with the exit status telling equal from different.
#include "CliFixture.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using clitest::CliResult;
using clitest::SimulatedLine;

namespace {

// The file with one value replaced, as a hand edit would.
std::string edited(const std::string& text, const std::string& name, const std::string& value)
{
    const std::string key = name + std::string(20 - name.size(), ' ') + "= ";
    const auto at = text.find(key);
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos) return text;
    const auto end = text.find("\r\n", at);
    std::string changed = text;
    changed.replace(at + key.size(), end - at - key.size(), value);
    return changed;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(CliDiff, TwoFilesNeedNoDevice)
{
    testsupport::TempDir dir;
    const std::string a = dir.file("a.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--out", a}).status, 0);
    const std::string original = simtest::readFile(a);
    const std::string b = dir.write(
        "b.kvc", edited(edited(edited(original, "TOTALUNIT", "3"), "KFACTTOTAL", "2500"), "PULSEWIDTH", "20"));
    const std::string older = dir.file("old.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "R145-B", "--version", "03:05:00", "--out", older}).status, 0);
    const std::string newer = dir.file("new.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "R145-B", "--version", "03:07:02", "--out", newer}).status, 0);
    const std::string cut = dir.write("cut.kvc", original.substr(0, original.size() / 2));

    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> said;  // on stdout, or stderr for a refusal
    };
    const std::vector<Case> cases = {
        {{"diff", a, a}, 0, {"The configurations are equal."}},
        {{"diff", a, b},
         4,
         {"Total         Total unit      TOTALUNIT   l                          USgal\n",
          "KFACTTOTAL  1000 (1.000) pulses per l  2500 (2.500) pulses per l\n", "PULSEWIDTH", "3 parameters differ."}},
        {{"diff", older, newer}, 4, {"BATCHRECORDS  (no such parameter)  Yes", "1 parameter differs."}},
        {{"diff", newer, older, "--json"},
         4,
         {"\"count\": 1", "\"name\": \"BATCHRECORDS\", \"this\": \"Yes\", \"other\": null"}},
        {{"diff", a, a, "--json"}, 0, {"\"count\": 0, \"differences\": []}"}},
        {{"diff", a, cut}, 2, {"is incomplete"}},
        {{"diff", a, b, older}, 1, {"diff needs two configuration files"}},
        {{"diff", a, b, "--port", "COM5"}, 1, {"diff needs two configuration files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const CliResult result = clitest::runCli(c.args);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        const std::string& said = c.status == 0 || c.status == 4 ? result.out : result.err;
        for (const std::string& part : c.said) EXPECT_TRUE(has(said, part)) << part << " in:\n" << said;
    }
}

// The device is read, nothing is written: its values stay as they were.
TEST(CliDiff, TheDeviceAgainstAFileNamesWhatTheDeviceHoldsOtherwise)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "31", "--set", "TOTALUNIT=3", "--set",
                        "KFACTTOTAL=2500", "--set", "PULSEWIDTH=20"});
    ASSERT_TRUE(line.sim->started());
    const std::string file = line.ports.file("plant.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--out", file}).status, 0);

    CliResult result = line.run({"diff", file});
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_TRUE(has(result.out, "This:  device (S482-P 03:07:00, serial 0000031)")) << result.out;
    EXPECT_TRUE(has(result.out, "TOTALUNIT   USgal                      l\n")) << result.out;
    EXPECT_TRUE(has(result.out, "KFACTTOTAL  2500 (2.500) pulses per l  1000 (1.000) pulses per l\n")) << result.out;
    EXPECT_TRUE(has(result.out, "PULSEWIDTH  20")) << result.out;
    EXPECT_TRUE(has(result.out, "3 parameters differ.")) << result.out;
    const std::string after = line.dump();
    EXPECT_EQ(simtest::dumpValue(after, "TOTALUNIT"), "3");
    EXPECT_EQ(simtest::dumpValue(after, "KFACTTOTAL"), "2500");

    // The device read into a file of its own compares equal to the device.
    const std::string own = line.ports.file("own.kvc");
    ASSERT_EQ(line.run({"read", "--out", own}).status, 0);
    result = line.run({"diff", own, "--json"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(has(result.out, "\"count\": 0")) << result.out;
}
