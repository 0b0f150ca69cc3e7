// Combining neighbouring registers changes how many requests a transfer takes,
// never what it gives: for every shipped model, the combined read saves the
// same file and error log as the read one parameter at a time, and the
// combined write leaves the instrument holding the same values.
#include "CliFixture.h"
#include "ShippedModels.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using clitest::CliResult;
using clitest::SimulatedLine;
using clitest::heldValues;
using clitest::shippedModels;
using clitest::writesPerRegister;

namespace {

using simtest::readFile;

// The moment of the transfer is the only thing two transfers may differ in.
std::string withoutDate(const std::string& text)
{
    return std::regex_replace(text, std::regex("(^|\n)Date[^\r\n]*"), "$1Date");
}

// "--set" arguments that give the model's settings other values than their
// defaults (1, which every setting's range takes, where the default is not 1;
// the texts their own), so that a value taken from a neighbour's registers
// shows. The line settings, the linearization table and the identity stay.
std::vector<std::string> distinctState(const std::string& model)
{
    std::vector<std::string> args;
    DIR* dir = ::opendir((simtest::shippedLibrary() + "/cfg/dev").c_str());
    std::string newest;
    while (const dirent* entry = dir != nullptr ? ::readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name.rfind(model + "_", 0) == 0 && name > newest) newest = name;
    }
    if (dir != nullptr) ::closedir(dir);
    std::istringstream lines(readFile(simtest::shippedLibrary() + "/cfg/dev/" + newest));
    std::string line;
    int index = 0;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        std::vector<std::string> fields;
        std::istringstream rest(line.substr(equals + 1));
        for (std::string field; std::getline(rest, field, ',');) fields.push_back(field);
        if (fields.size() < 10) continue;
        const int address = std::atoi(fields[1].c_str());
        if (address < 1000 || address >= 4600) continue;
        static const char* kept[] = {"COM", "PRTCOM", "ZCOM", "ZUMODE", "FREQ", "MFACT", "PASSCODE"};
        bool keep = false;
        for (const char* prefix : kept) keep = keep || name.rfind(prefix, 0) == 0;
        if (keep) continue;
        ++index;
        const bool text = fields.size() > 10 && fields[10] == "1";
        if (!text && fields[4] == "1") continue;
        args.push_back("--set");
        args.push_back(name + "=" + (text ? "T" + std::to_string(index) : std::string("1")));
    }
    return args;
}

std::vector<std::string> lineArgs(const std::string& protocol, const std::string& timeout = "300",
                                  const std::string& tries = "2")
{
    return {"--port", "COM5", "--protocol", protocol, "--timeout", timeout, "--tries", tries};
}

// What a read leaves behind: its file and its error log, both without their date.
struct ReadResult {
    int status = -1;
    std::string file;
    std::string errorLog;
    std::string err;
    int refusals = 0;  // requests the device answered with an exception
};

ReadResult readDevice(const SimulatedLine& line, const std::vector<std::string>& lineOptions, bool combine)
{
    const std::string out = line.ports.file(combine ? "combined.kvc" : "single.kvc");
    const std::string traffic = line.ports.file("traffic.csv");
    std::vector<std::string> args = {"read", "--out", out, "--traffic", traffic};
    if (combine) args.push_back("--combine");
    const CliResult run = line.run(args, false, lineOptions);
    ReadResult result{run.status, withoutDate(readFile(out)), {}, run.err, 0};
    std::istringstream rows(readFile(traffic));
    for (std::string row; std::getline(rows, row);)
        if (row.find("registers: exception") != std::string::npos) ++result.refusals;
    std::smatch log;
    if (std::regex_search(run.err, log, std::regex(R"(error log: (.*?) ?(ReadLog\S*\.txt))"))) {
        std::string folder = log[1].str();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        result.errorLog = withoutDate(readFile(folder + log[2].str()));
        // The next read may start within the same second, under the same name.
        std::remove((folder + log[2].str()).c_str());
    }
    return result;
}

// `mostRefusals`: how many requests of the combined read the device may refuse.
void expectSameRead(const std::vector<std::string>& simArgs, const std::vector<std::string>& lineOptions,
                    const std::string& what, int mostRefusals = 0)
{
    SimulatedLine line(simArgs);
    ASSERT_TRUE(line.sim->started()) << what << "\n" << line.sim->errors();
    const ReadResult single = readDevice(line, lineOptions, false);
    const ReadResult combined = readDevice(line, lineOptions, true);
    ASSERT_FALSE(single.file.empty()) << what << "\n" << single.err;
    EXPECT_EQ(combined.status, single.status) << what << "\n" << combined.err;
    EXPECT_EQ(combined.file, single.file) << what;
    EXPECT_EQ(combined.errorLog, single.errorLog) << what;
    EXPECT_LE(combined.refusals, single.refusals + mostRefusals) << what;
}

class CombinedTransfer : public testing::TestWithParam<std::string> {};

TEST_P(CombinedTransfer, ReadsAndWritesAsOneParameterAtATimeDoes)
{
    const std::string model = GetParam();
    const std::vector<std::string> distinct = distinctState(model);
    const std::vector<std::string> device = {"--model", model, "--model-code", simtest::modelCodeFor(model)};
    expectSameRead(device, lineArgs("rtu"), model + " defaults, RTU");

    std::vector<std::string> simArgs = device;
    simArgs.insert(simArgs.end(), {"--protocol", "ascii"});
    simArgs.insert(simArgs.end(), distinct.begin(), distinct.end());
    SimulatedLine source(simArgs);
    ASSERT_TRUE(source.sim->started()) << source.sim->errors();
    const ReadResult single = readDevice(source, lineArgs("ascii"), false);
    const ReadResult combined = readDevice(source, lineArgs("ascii"), true);
    EXPECT_EQ(combined.status, single.status) << model << " distinct values, ASCII\n" << combined.err;
    EXPECT_EQ(combined.file, single.file) << model << " distinct values, ASCII";
    EXPECT_EQ(combined.errorLog, single.errorLog) << model << " distinct values, ASCII";
    ASSERT_FALSE(single.file.empty()) << model << "\n" << single.err;

    // The distinct values written to two instruments at their defaults.
    SimulatedLine one(device);
    SimulatedLine other(device);
    ASSERT_TRUE(one.sim->started() && other.sim->started());
    const std::string file = source.ports.file("single.kvc");
    const std::string oneTraffic = one.ports.file("traffic.csv");
    const std::string joinedTraffic = other.ports.file("traffic.csv");
    const CliResult oneByOne = one.run({"write", file, "--yes", "--traffic", oneTraffic}, false, lineArgs("rtu"));
    const CliResult joined =
        other.run({"write", file, "--yes", "--combine", "--traffic", joinedTraffic}, false, lineArgs("rtu"));
    // Every register as often as one by one: no run was made again parameter by parameter.
    EXPECT_EQ(writesPerRegister(joinedTraffic), writesPerRegister(oneTraffic)) << model;
    EXPECT_EQ(joined.status, oneByOne.status) << joined.err;
    EXPECT_EQ(oneByOne.status, 0) << oneByOne.err;
    const std::string written = heldValues(one);
    EXPECT_EQ(heldValues(other), written) << model;
    EXPECT_TRUE(written != heldValues(SimulatedLine(device))) << model << ": the write changed nothing\n"
                                                                         << oneByOne.err;
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, CombinedTransfer, testing::ValuesIn(shippedModels()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return std::regex_replace(info.param, std::regex("[^A-Za-z0-9]"), "_");
                         });

// A device that takes fewer registers, fails inside a run, spoils answers or
// talks in its ZU mode: the combined read still gives what the one-by-one read gives.
TEST(CombinedTransferFaults, ADeviceThatRefusesOrFailsGivesTheSameRead)
{
    struct Case {
        const char* what;
        std::vector<std::string> simArgs;
        std::vector<std::string> line;
        int mostRefusals = 0;
    } cases[] = {
        // The identity texts take 16 registers, so a device that refused them could not be
        // identified at all; its runs of settings are longer, and only the first is refused.
        {"sixteen registers at most", {"--model", "S618-P", "--max-registers", "16"}, lineArgs("rtu"), 1},
        // ALARMHIGH, in the middle of its menu's registers.
        {"a register that never answers", {"--model", "S482-P", "--silent-covering", "1110"}, lineArgs("rtu", "100", "1")},
        {"every seventh answer spoilt", {"--model", "S482-P", "--corrupt-every", "7", "--protocol", "ascii"},
         lineArgs("ascii", "100", "3")},
        {"ZU mode", {"--model", "T735-A", "--options", "ZU", "--set", "ZUMODE=1"}, lineArgs("rtu")},
    };
    for (const Case& c : cases) expectSameRead(c.simArgs, c.line, c.what, c.mostRefusals);
}

}  // namespace
