// `write --changed-only` sends only what differs from the device and leaves
// it as a full write does, for every shipped model; `--dry-run` prints that
// plan and writes nothing; the change log gives the device's values before.
#include "CliFixture.h"
#include "ShippedModels.h"
#include "controller/ChangeLog.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>

using clitest::CliResult;
using clitest::SimulatedLine;
using testsupport::has;

namespace {

// One parameter line of a model's definition, with the fields the tests use.
struct Definition {
    std::string name;
    int address = 0;
    int size = 0;
    std::string defaultValue;
    int access = 0;
    bool text = false;
};

// Splits each "name=fields" line at the first '=' and the rest at commas; fields 1, 2, 4 and 6
// give address, size, default and access, and an eleventh field of "1" marks a text. For example
// "X=a,1204,2,b,15,c,1,d,e,f" gives address 1204, size 2, default "15", access 1, no text.
std::vector<Definition> definitionsOf(const std::string& model)
{
    std::vector<Definition> all;
    std::istringstream lines(clitest::newestDefinition(model));
    for (std::string line; std::getline(lines, line);) {
        // A CR-LF file leaves a CR on each line; it goes before the split so it does not end the
        // last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
        std::vector<std::string> fields;
        std::istringstream rest(line.substr(equals + 1));
        for (std::string field; std::getline(rest, field, ',');) fields.push_back(field);
        // Lines with fewer than ten fields are skipped, so the indexes below always exist.
        if (fields.size() < 10) continue;
        all.push_back({line.substr(0, equals), std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()), fields[4],
                       std::atoi(fields[6].c_str()), fields.size() > 10 && fields[10] == "1"});
    }
    return all;
}

// rfind from position 0 matches only at the start, so this is a prefix test.
bool startsWithAny(const std::string& name, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// A few settings of the model changed at random (1 where it is not the
// default, which every range takes; a text of its own), and every tied kind
// the model has: the K-factor unit, a linearization point, another point's
// factor, the bus address.
std::vector<std::pair<std::string, std::string>> randomChanges(const std::string& model)
{
    std::vector<std::pair<std::string, std::string>> plain;
    std::vector<std::pair<std::string, std::string>> tied;
    for (const Definition& d : definitionsOf(model)) {
        // Outside access 1 and addresses 1000 to 4599 nothing is picked at random; only MFACT2 is
        // taken there, as a tied change of its default plus one.
        if (d.access != 1 || d.address < 1000 || d.address >= 4600) {
            if (d.name == "MFACT2") tied.emplace_back(d.name, std::to_string(std::atoll(d.defaultValue.c_str()) + 1));
            continue;
        }
        // The tied kinds are taken whenever the model has them: the unit flipped between 0 and 1,
        // FREQ1 raised by 100, the address set to 7.
        if (d.name == "FLOWMTRAUTOKUNIT") tied.emplace_back(d.name, d.defaultValue == "0" ? "1" : "0");
        else if (d.name == "FREQ1") tied.emplace_back(d.name, std::to_string(std::atoll(d.defaultValue.c_str()) + 100));
        else if (d.name == "COMADDRESS") tied.emplace_back(d.name, "7");
        else if (startsWithAny(d.name, {"COM", "PRTCOM", "ZCOM", "ZUMODE", "FREQ", "MFACT", "PASSCODE", "LOG", "NZL"}))
            continue;
        else if (d.text) plain.emplace_back(d.name, "T" + std::to_string(plain.size()));
        else if (d.defaultValue != "1") plain.emplace_back(d.name, "1");
    }
    // Seeded from the model's name, so a model picks the same settings on each run with the same
    // standard library.
    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(model)));
    std::shuffle(plain.begin(), plain.end(), random);
    // At most three random settings stay; the tied ones are added after the cut so none is
    // dropped.
    plain.resize(std::min<std::size_t>(plain.size(), 3));
    plain.insert(plain.end(), tied.begin(), tied.end());
    return plain;
}

// Registers of each parameter, by name.
std::map<std::string, std::pair<int, int>> registersOf(const std::string& model)
{
    // Maps each name to its first register and a count of half its size rounded up: size 3 gives
    // two registers from its address.
    std::map<std::string, std::pair<int, int>> registers;
    for (const Definition& d : definitionsOf(model)) registers[d.name] = {d.address, (d.size + 1) / 2};
    return registers;
}

// Reads "name = value" lines into a map; other lines are skipped, and a repeated name keeps its
// last value.
std::map<std::string, std::string> dumpValues(const std::string& held)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(held);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find(" = "); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 3);
    return values;
}

class ChangedOnly : public testing::TestWithParam<std::string> {};

TEST_P(ChangedOnly, LeavesTheDeviceAsAFullWriteAndSendsOnlyWhatDiffers)
{
    const std::string model = GetParam();
    const std::vector<std::string> device = {"--model", model, "--model-code", simtest::modelCodeFor(model)};
    // Two simulated devices built from the same arguments: one takes the full write as the
    // reference, the other the plan and the changed-only write.
    SimulatedLine full(device);
    SimulatedLine changed(device);
    ASSERT_TRUE(full.sim->started() && changed.sim->started());
    const std::string read = changed.ports.file("device.kvc");
    const CliResult readRun = changed.run({"read", "--out", read});
    ASSERT_EQ(readRun.status, 0) << readRun.err;
    const auto edits = randomChanges(model);
    // The same edited file goes to both devices, so their held values can be compared after.
    const std::string file = clitest::withValues(read, edits);
    const std::string before = clitest::heldValues(changed);

    const std::string fullTraffic = full.ports.file("traffic.csv");
    const CliResult fullRun = full.run({"write", file, "--yes", "--traffic", fullTraffic});
    EXPECT_EQ(fullRun.status, 0) << fullRun.err;
    const std::string fullyWritten = clitest::heldValues(full);
    const auto was = dumpValues(before);
    const auto now = dumpValues(fullyWritten);

    // The plan first: it names every value the write changes (a factor by its point) and writes nothing.
    const std::string planTraffic = changed.ports.file("plan.csv");
    const CliResult plan = changed.run({"write", file, "--changed-only", "--dry-run", "--traffic", planTraffic});
    EXPECT_EQ(plan.status, 0) << plan.err;
    // Every value the full write changed must appear in the plan; a factor MFACTn is named by its
    // point FREQn, and the whitespace around the name keeps FREQ1 from matching FREQ10.
    for (const auto& [name, value] : now) {
        if (was.count(name) != 0 && was.at(name) == value) continue;
        const std::string shown = name.rfind("MFACT", 0) == 0 ? "FREQ" + name.substr(5) : name;
        EXPECT_TRUE(std::regex_search(plan.out, std::regex("\\s" + shown + "\\s"))) << shown << "\n" << plan.out;
    }
    EXPECT_TRUE(has(plan.err, "Nothing was written")) << plan.err;
    // The dry run leaves the device as it was, and its traffic may only write register 13.
    EXPECT_EQ(clitest::heldValues(changed), before);
    // Only the points selected to read them.
    for (const auto& [reg, count] : clitest::writesPerRegister(planTraffic)) EXPECT_EQ(reg, 13) << model;

    const std::string changedTraffic = changed.ports.file("traffic.csv");
    const CliResult changedRun = changed.run({"write", file, "--yes", "--changed-only", "--traffic", changedTraffic});
    EXPECT_EQ(changedRun.status, 0) << changedRun.err;
    EXPECT_TRUE(has(changedRun.err, "that differed from the device were written correctly")) << changedRun.err;
    // Sending only what differs must leave the device exactly as the full write left the other
    // one.
    EXPECT_EQ(clitest::heldValues(changed), fullyWritten) << model;

    // What the line carried: the registers of values that changed, the point
    // number before a pair, and the K-factors a new unit brings along.
    const auto registers = registersOf(model);
    // Register 13 is always allowed, as the plan uses it to select a point.
    std::set<int> allowed = {13};
    const auto allow = [&](const std::string& name) {
        const auto found = registers.find(name);
        if (found == registers.end()) return;
        for (int r = found->second.first; r < found->second.first + found->second.second; ++r) allowed.insert(r);
    };
    for (const auto& [name, value] : now) {
        if (was.count(name) != 0 && was.at(name) == value) continue;
        allow(name);
        // A changed factor also allows its point's registers, and a changed unit allows every
        // KFACT's registers.
        if (name.rfind("MFACT", 0) == 0) allow("FREQ" + name.substr(5));
        if (name == "FLOWMTRAUTOKUNIT")
            for (const auto& [other, place] : registers)
                if (other.rfind("KFACT", 0) == 0) allow(other);
    }
    const auto sent = clitest::writesPerRegister(changedTraffic);
    ASSERT_FALSE(sent.empty()) << changedRun.err;
    for (const auto& [reg, count] : sent) EXPECT_EQ(allowed.count(reg), 1u) << model << ": register " << reg;
    // Fewer distinct registers must be written than by the full write, so at least one was left
    // out.
    EXPECT_LT(sent.size(), clitest::writesPerRegister(fullTraffic).size()) << model;
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, ChangedOnly, testing::ValuesIn(clitest::shippedModels()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names take only letters, digits and underscores, so "S482-P"
                             // becomes "S482_P".
                             return std::regex_replace(info.param, std::regex("[^A-Za-z0-9]"), "_");
                         });

// The tool writes beside itself, as it does for its error logs.
std::string logPath(const std::string& serial)
{
    const std::string folder = std::filesystem::path(clitest::cliPath()).parent_path().string();
    return folder + "/changes/S482-P-" + serial + ".csv";
}

}  // namespace

TEST(CliChangedOnly, TheChangeLogGivesTheDevicesValuesBeforeAndNothingToWriteIsSaid)
{
    // Any log left by an earlier run is removed, so the rows below are this test's alone.
    std::filesystem::remove(logPath("7700140"));
    // The device's pulse width is not the file's: changed on the keypad since the file was made.
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "7700140", "--set", "PULSEWIDTH=40"});
    ASSERT_TRUE(line.sim->started());
    const std::string read = line.ports.file("device.kvc");
    ASSERT_EQ(line.run({"read", "--out", read}).status, 0);
    // The file differs from the device in two values: the pulse width, 40 on the device and 20 in
    // the file, and the tag number.
    const std::string file = clitest::withValues(read, {{"PULSEWIDTH", "20"}, {"TAGNUMBER", "12345"}});
    // Taken before the write, to compare with the log's value before.
    const std::string tagBefore = simtest::dumpValue(line.dump(), "TAGNUMBER");

    const CliResult plan = line.run({"write", file, "--changed-only", "--dry-run"});
    EXPECT_EQ(plan.status, 0) << plan.err;
    EXPECT_TRUE(has(plan.out, "2 values to write: 2 differ from the device.")) << plan.out;
    // A plan line gives caption, name, the device's value and the file's value.
    EXPECT_TRUE(std::regex_search(plan.out, std::regex("Pulse width +PULSEWIDTH +40 +20"))) << plan.out;

    const CliResult write = line.run({"write", file, "--yes", "--changed-only", "--verify"});
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_TRUE(has(write.err, "the device holds every value written")) << write.err;
    EXPECT_EQ(simtest::dumpValue(line.dump(), "PULSEWIDTH"), "20");
    std::map<std::string, std::vector<std::string>> logged;
    auto rows = changelog::rowsOf(simtest::readFile(logPath("7700140")));
    // Row 0 holds the column names; keyed by name, two entries mean exactly two parameters were
    // logged.
    for (std::size_t i = 1; i < rows.size(); ++i) logged[rows[i][4]] = rows[i];
    ASSERT_EQ(logged.size(), 2u) << simtest::readFile(logPath("7700140"));
    // Column 6 is the value before, 7 the value written, 8 the result.
    EXPECT_EQ(logged["PULSEWIDTH"][6], "40");
    EXPECT_EQ(logged["PULSEWIDTH"][7], "20");
    EXPECT_EQ(logged["TAGNUMBER"][6], tagBefore);
    EXPECT_EQ(logged["TAGNUMBER"][8], "written");

    // Written again: the device holds it all, and the tool says so instead of claiming a write.
    const CliResult again = line.run({"write", file, "--yes", "--changed-only"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(has(again.err, "the device already holds every value of the file; nothing was written")) << again.err;
    // Nothing written adds no rows to the log.
    EXPECT_EQ(changelog::rowsOf(simtest::readFile(logPath("7700140"))).size(), rows.size());

    // A dry run without --changed-only is refused with status 1.
    EXPECT_EQ(line.run({"write", file, "--dry-run"}).status, 1);
}
