// setwright-cli reading and writing whole configurations against the
// simulator, and making and exporting configuration files without a device.
#include "CliFixture.h"
#include "controller/Datacontrollerclass.h"
#include "platform/ProgramDirectory.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using clitest::CliResult;
using clitest::SimulatedLine;
using simtest::readFile;

namespace {

// Cuts spaces, tabs and carriage returns from both ends, and gives an empty string when nothing
// else is left. For example, "  ab \r" has its first kept character at 2 and its last at 3, so
// substr(2, 2) gives "ab".
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "NAME = value" lines (a dump, or a configuration file's padded keys) by name.
std::map<std::string, std::string> keyValues(const std::string& text, char separator = '=')
{
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(separator);
        // Lines without the separator are skipped, and so are section headers that start with '['.
        // An empty line has no separator, so it is dropped before line[0] is read.
        if (at == std::string::npos || line[0] == '[') continue;
        // emplace keeps the first value of a name that appears twice, and later ones are ignored.
        values.emplace(trimmed(line.substr(0, at)), trimmed(line.substr(at + 1)));
    }
    return values;
}

// The parameters' values of a dump, without the request counter and the
// linearization point selector, which every read of a pair moves.
std::string deviceValues(const std::string& dump)
{
    // Each kept line goes back with its "\n", so two filtered dumps compare equal only when every
    // other line matches, in the same order.
    std::string kept;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("device.requests", 0) != 0 && line.rfind("device.linearizationPoint", 0) != 0)
            kept += line + "\n";
    return kept;
}

bool sameValue(const std::string& a, const std::string& b)
{
    // Equal texts match at once. Otherwise both texts must parse wholly as numbers before they are
    // compared by value.
    if (a == b) return true;
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    // strtod stops at the first character it cannot use, so for "3abc" endA rests on 'a' and the
    // pair is unequal. Empty strings are refused outright, because strtod would read them as 0.
    if (a.empty() || b.empty() || *endA != '\0' || *endB != '\0') return false;
    // The tolerance is 1e-5 of |x|, and never less than 1e-5. So 500 against 500.004 matches
    // (0.004 ≤ 0.005), while 0 against 0.00002 does not.
    return std::abs(x - y) <= 1e-5 * std::max(1.0, std::abs(x));
}

}  // namespace

TEST(CliConfiguration, ReadThenWriteLeavesTheDeviceAsItWas)
{
    // KFACTTOTAL starts at a value other than its default, so finding it in the saved file shows
    // that the value was really read from the device.
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "8", "--set", "KFACTTOTAL=123456"});
    ASSERT_TRUE(line.sim->started());
    // The snapshot leaves out the request counter and the point selector, so the reads and writes
    // that follow can move them without failing the comparison.
    const std::string before = deviceValues(line.dump());
    const std::string file = line.ports.file("device.kvc");
    const CliResult read = line.run({"read", "--out", file});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(keyValues(readFile(file))["KFACTTOTAL"], "123456");

    // The file the tool just saved goes back to the same device, and its values must come out
    // exactly as they were before.
    const CliResult write = line.run({"write", file, "--yes"});
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_NE(write.err.find("values were written correctly"), std::string::npos) << write.err;
    EXPECT_EQ(deviceValues(line.dump()), before);
}

TEST(CliConfiguration, AReadEqualsTheSimulatorsValuesForShippedModels)
{
    // Every shipped model, at its newest firmware.
    std::map<std::string, std::string> models;
    // Each ".cfg" stem is split at its last underscore into model and firmware. std::max on the
    // strings keeps the greatest firmware text per model, so "S482-P_030700" counts as model
    // "S482-P" at "030700".
    for (const auto& entry : std::filesystem::directory_iterator(simtest::shippedLibrary() + "/cfg/dev")) {
        const std::string stem = entry.path().stem().string();
        const auto cut = stem.rfind('_');
        if (entry.path().extension() != ".cfg" || cut == std::string::npos) continue;
        std::string& newest = models[stem.substr(0, cut)];
        newest = std::max(newest, stem.substr(cut + 1));
    }
    // Needing at least ten models makes an empty or wrong library path fail here, instead of
    // passing with no loop run at all.
    ASSERT_GE(models.size(), 10u);
    for (const auto& [model, version] : models) {
        SimulatedLine line(
            {"--model", model, "--version", version, "--serial", "1234", "--model-code", simtest::modelCodeFor(model)});
        ASSERT_TRUE(line.sim->started()) << model << line.sim->errors();
        const std::string file = line.ports.file("read.kvc");
        const CliResult read = line.run({"read", "--out", file});
        ASSERT_EQ(read.status, 0) << model << "\n" << read.err;
        const auto device = keyValues(line.dump());
        const auto saved = keyValues(readFile(file));
        int compared = 0;
        // Only names that both the saved file and the simulator's dump hold are compared. Names
        // found in just one of them are skipped.
        for (const auto& [name, value] : saved) {
            const auto found = device.find(name);
            if (found == device.end()) continue;
            ++compared;
            EXPECT_TRUE(sameValue(value, found->second)) << model << " " << name << ": file " << value
                                                         << ", device " << found->second;
        }
        // More than twenty comparisons are required, so a file whose names hardly match the dump
        // cannot pass by comparing almost nothing.
        EXPECT_GT(compared, 20) << model;
    }
}

TEST(CliConfiguration, WritingRefusesAnotherModelsFileAndNeedsAnAnswer)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700"});
    const std::string other = line.ports.file("other.kvc");
    // The T263-P file is made without any device, so the refusal below can only come from the
    // model recorded in the file.
    const CliResult made = clitest::runCli({"new", "--model", "T263-P", "--version", "03:09:00", "--out", other});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string before = deviceValues(line.dump());

    const CliResult refused = line.run({"write", other, "--yes"});
    // Refusals end with status 2. The last check of this test shows that none of them changed the
    // device.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("Selected file is not valid for this model."), std::string::npos) << refused.err;

    const std::string own = line.ports.file("own.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "030700", "--out", own}).status, 0);
    // Without --yes the write stops at its question, with status 2.
    const CliResult unanswered = line.run({"write", own});
    EXPECT_EQ(unanswered.status, 2);
    EXPECT_NE(unanswered.err.find("This will change the configuration in the device."), std::string::npos);
    EXPECT_EQ(deviceValues(line.dump()), before);

    // A path to a file that does not exist is reported as not a valid configuration, also with
    // status 2.
    const CliResult notAFile = line.run({"write", line.ports.file("missing.kvc"), "--yes"});
    EXPECT_EQ(notAFile.status, 2);
    EXPECT_NE(notAFile.err.find("Not a valid configuration file."), std::string::npos) << notAFile.err;
}

TEST(CliConfiguration, AParameterWithoutAnswerEndsWithThreeAndNamesTheLog)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--silent-register", "1052"});
    const std::string file = line.ports.file("partial.kvc");
    // A short time-out and a single try, so the silent register gives up quickly.
    const CliResult read = line.run({"read", "--out", file}, false,
                                    {"--port", "COM5", "--timeout", "100", "--tries", "1"});
    // Status 3 marks a read that ended with parameters missing. The file is still written, as the
    // last check shows.
    EXPECT_EQ(read.status, 3) << read.err;
    EXPECT_NE(read.err.find("Please check the error log:"), std::string::npos) << read.err;
    EXPECT_NE(read.err.find("ReadLog"), std::string::npos) << read.err;
    EXPECT_FALSE(readFile(file).empty());
}

// A value the device never answered for is saved as not read: the error log
// and the tool name it, the file lists it apart, and a write of that file to
// a device leaves the device's own value while it sends the others.
TEST(CliConfiguration, AValueNotReadIsMarkedInTheFileAndNotWritten)
{
    const std::vector<std::string> quick = {"--port", "COM5", "--timeout", "100", "--tries", "1"};
    testsupport::TempDir kept;
    // The reading device exists only inside this lambda, while the file lives in `kept`, which
    // outlasts it. The write below therefore goes to a second device that never held these values.
    const std::string file = [&] {
        SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "8", "--set", "TAGNUMBER=4711",
                            "--set", "ALARMHIGH=250000", "--silent-register", "1110"});
        const std::string path = kept.file("partial.kvc");
        const CliResult read = line.run({"read", "--out", path}, false, quick);
        EXPECT_EQ(read.status, 3) << read.err;
        EXPECT_NE(read.err.find("Not read from the device: ALARMHIGH."), std::string::npos) << read.err;
        const auto logAt = read.err.find("Please check the error log: ");
        EXPECT_NE(logAt, std::string::npos) << read.err;
        if (logAt != std::string::npos) {
            // The text after the prompt is read as a directory and then a file name, split at
            // whitespace. Their concatenation is the log's path.
            std::istringstream named(read.err.substr(logAt + std::string("Please check the error log: ").size()));
            std::string directory, name;
            named >> directory >> name;
            EXPECT_NE(readFile(directory + name).find("High flow alarm"), std::string::npos) << directory + name;
        }
        return path;
    }();
    const std::string saved = readFile(file);
    const auto section = saved.find("[NOT READ FROM DEVICE]\r\n");
    ASSERT_NE(section, std::string::npos) << saved;
    // The list stands before the menus, so that a file cut short loses its identity with it.
    const auto nextSection = saved.find("\r\n[", section + 1);
    ASSERT_NE(nextSection, std::string::npos) << saved;
    EXPECT_LT(nextSection, saved.find("[OTHERS]")) << saved;
    // The slice runs from this header up to the next one. keyValues drops the header line itself,
    // which leaves only the names listed as not read.
    const auto notRead = keyValues(saved.substr(section, nextSection - section));
    EXPECT_EQ(notRead.count("ALARMHIGH"), 1u);
    EXPECT_EQ(notRead.size(), 1u) << "only the value that did not answer";
    EXPECT_EQ(keyValues(saved)["TAGNUMBER"], "4711");

    // The second device holds another serial and other values, so an ALARMHIGH taken from the
    // file, or a TAGNUMBER left unsent, would show in its dump.
    SimulatedLine other({"--model", "S482-P", "--version", "030700", "--serial", "9", "--set", "TAGNUMBER=17",
                         "--set", "ALARMHIGH=123456"});
    const CliResult write = other.run({"write", file, "--yes"}, false, quick);
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_NE(write.err.find("1 parameter was not read from the device and will be left as it is on the device."),
              std::string::npos)
        << write.err;
    const std::string dump = other.dump();
    // ALARMHIGH keeps the device's own 123456, while TAGNUMBER takes the file's 4711.
    EXPECT_EQ(simtest::dumpValue(dump, "ALARMHIGH"), "123456");
    EXPECT_EQ(simtest::dumpValue(dump, "TAGNUMBER"), "4711");
}

TEST(CliConfiguration, NewAndExportNeedNoDevice)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("new.kvc");
    const CliResult made =
        clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--options", "EL-TA", "--out", file});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string text = readFile(file);
    // The version is given with colons, but the file names it without them, as "S482-P_030700",
    // and its lines end in CRLF.
    EXPECT_NE(text.find("S482-P_030700"), std::string::npos);
    EXPECT_NE(text.find("\r\n"), std::string::npos);

    const CliResult csv = clitest::runCli({"export", file, "--csv", dir.file("new.csv")});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // The CSV separates name and value with ';' and the text export uses a tab. Both must hold the
    // same KFACTTOTAL as the configuration file.
    const auto csvValues = keyValues(readFile(dir.file("new.csv")), ';');
    const auto kvcValues = keyValues(text);
    EXPECT_EQ(csvValues.at("KFACTTOTAL"), kvcValues.at("KFACTTOTAL"));
    const CliResult txt = clitest::runCli({"export", file, "--txt", dir.file("new.txt")});
    EXPECT_EQ(txt.status, 0) << txt.err;
    EXPECT_EQ(keyValues(readFile(dir.file("new.txt")), '\t').at("KFACTTOTAL"), kvcValues.at("KFACTTOTAL"));

    // Each failure has its own status, which the test pins: an unknown model gives 2, version "99"
    // gives 1, exporting a CSV as if it were a configuration gives 2, and an export with no target
    // format gives 1.
    EXPECT_EQ(clitest::runCli({"new", "--model", "NOPE-1", "--version", "030700", "--out", file}).status, 2);
    EXPECT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "99", "--out", file}).status, 1);
    EXPECT_EQ(clitest::runCli({"export", dir.file("new.csv"), "--csv", dir.file("x.csv")}).status, 2);
    EXPECT_EQ(clitest::runCli({"export", file}).status, 1);
}

// A new file starts from the model's default configuration the user saved; one
// that no longer loads (cut short) is not taken, and the tool says so rather
// than passing the model's own defaults off as the user's.
TEST(CliConfiguration, NewStartsFromTheSavedDefaultsAndSaysWhenTheyDoNotLoad)
{
    clitest::InstalledCopy installed;
    std::filesystem::create_directories(installed.data);
    // The shipped library is linked in as the installed copy's "lib" data directory.
    std::filesystem::create_directory_symlink(simtest::shippedLibrary(), installed.data + "/lib");
    // Every call makes a new S482-P file at the same firmware, so the only thing that differs
    // between the files is the saved default configuration they start from.
    const auto made = [&](const std::string& name) {
        return installed.run({"new", "--model", "S482-P", "--firmware", "03:07:00", "--out", installed.prefix.file(name)});
    };
    const CliResult first = made("first.kvc");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err.find("default configuration"), std::string::npos) << first.err;
    std::vector<std::string> defaults;
    // The whole user configuration tree is searched for names ending in "_dft.ini". Exactly one
    // must appear after the first new file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(installed.userConfig))
        if (entry.path().filename().string().ends_with("_dft.ini")) defaults.push_back(entry.path().string());
    ASSERT_EQ(defaults.size(), 1u) << "the first new file leaves the model's default configuration";
    // The first file's values serve as the model's own defaults, for the last comparison.
    const std::map<std::string, std::string> modelValues = keyValues(readFile(installed.prefix.file("first.kvc")));

    // The regex keeps the padding as $1, so "KFACTTOTAL  = 7" becomes "KFACTTOTAL  = 12345" and
    // the line keeps its alignment.
    const std::string saved =
        std::regex_replace(readFile(defaults[0]), std::regex("KFACTTOTAL( *)= *[0-9]+"), "KFACTTOTAL$1= 12345");
    std::ofstream(defaults[0], std::ios::binary | std::ios::trunc) << saved;
    const CliResult own = made("own.kvc");
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(keyValues(readFile(installed.prefix.file("own.kvc"))).at("KFACTTOTAL"), "12345");

    // Only the first half of the edited defaults is kept, which gives a file that no longer loads.
    std::ofstream(defaults[0], std::ios::binary | std::ios::trunc) << saved.substr(0, saved.size() / 2);
    const CliResult cut = made("cut.kvc");
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.err.find("The model's default configuration " + defaults[0] +
                           " could not be loaded; the file holds the model's own defaults."),
              std::string::npos)
        << cut.err;
    std::map<std::string, std::string> cutValues = keyValues(readFile(installed.prefix.file("cut.kvc")));
    std::map<std::string, std::string> expected = modelValues;
    // Date is dropped from both maps, since only the moment of making may differ. Every other
    // value must equal the model's own defaults.
    cutValues.erase("Date");
    expected.erase("Date");
    EXPECT_EQ(cutValues, expected);
}

// The window saves and loads through the same controller calls: a file the tool
// read loads there, and a file saved there is what the tool writes.
TEST(CliConfiguration, FilesTravelBetweenTheToolAndTheWindowsController)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--set", "KFACTFLOWMTR=3333"});
    const std::string read = line.ports.file("from-tool.kvc");
    ASSERT_EQ(line.run({"read", "--out", read}).status, 0);

    // The controller runs with the build directory as program directory, and that is set back to
    // empty once its work is done, before the tool runs again.
    platform::setProgramDirectory(SETWRIGHT_BINARY_DIR);
    DataController window;
    // An offline session: the controller loads and saves files without any device.
    window.SetSessionMode(SessionMode::smOffline);
    std::string message;
    ASSERT_TRUE(window.loadConfiguration(read, false, message)) << message;
    Parameter* kFactor = window.FindParameter("KFACTFLOWMTR");
    ASSERT_NE(kFactor, nullptr);
    EXPECT_EQ(kFactor->getValue(), 3333);

    // The value is changed inside the controller and saved with '=' as separator. The tool then
    // has to write exactly that value to the device.
    kFactor->setValue(4444);
    const std::string saved = line.ports.file("from-window.kvc");
    ASSERT_TRUE(window.saveConfiguration(saved, '='));
    window.ClearParameters();
    platform::setProgramDirectory("");
    const CliResult write = line.run({"write", saved, "--yes"});
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(simtest::dumpValue(line.dump(), "KFACTFLOWMTR"), "4444");
}

namespace {

// The file with each named value replaced, as a user edits a configuration file.
void editValues(const std::string& path, const std::map<std::string, std::string>& values)
{
    std::istringstream lines(readFile(path));
    std::string edited;
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find('=');
        // Section headers are left as they are, even if one contains '='.
        if (at != std::string::npos && line[0] != '[') {
            const auto found = values.find(trimmed(line.substr(0, at)));
            // Everything up to and including '=' is kept, padding included. getline has already
            // removed the '\n' but left the '\r' of a CRLF line, so "\r" is added back. For
            // example, "KFACTTOTAL   = 1000\r" becomes "KFACTTOTAL   = 654321\r".
            if (found != values.end()) line = line.substr(0, at + 1) + " " + found->second + "\r";
        }
        edited += line + "\n";
    }
    // Binary mode writes "\r\n" as it stands, so the edited file keeps the CRLF line ends of the
    // original.
    std::ofstream(path, std::ios::binary) << edited;
}

}  // namespace

// Without pages the write must still send what the file's own settings call
// for: the K-factors of its automatic unit and factor mode, and never the
// clock time the file happens to hold.
TEST(CliConfiguration, WriteSendsWhatTheFilesSettingsCallFor)
{
    struct Case {
        const char* what;
        std::vector<std::string> device;
        std::map<std::string, std::string> edits;
        std::map<std::string, std::string> expected;  // in the device after the write
    };
    // In the third case the file's clock is set to 0, but the device must still hold 101500 and
    // 121226 after the write. ALARMHIGH's 4200 shows that the rest of the file was sent.
    const std::vector<Case> cases = {
        {"K-factors per total and flow rate",
         {"--model", "S482-P", "--version", "030700", "--set", "FLOWMTRAUTOKUNIT=0", "--set", "KFACTTOTAL=1000"},
         {{"KFACTTOTAL", "654321"}, {"KFACTFLOWRATE", "222222"}},
         {{"KFACTTOTAL", "654321"}, {"KFACTFLOWRATE", "222222"}, {"FLOWMTRAUTOKUNIT", "0"}}},
        {"the second K-factor of the dual model",
         {"--model", "S618-P", "--version", "030800", "--model-code", "618", "--set", "FLOWMTRKFACT=1"},
         {{"KFACTFLOWMTRB", "777777"}},
         {{"KFACTFLOWMTRB", "777777"}}},
        {"the logger clock keeps running",
         {"--model", "S482-P", "--version", "030700", "--options", "ZL", "--set", "LOGTIME=101500", "--set",
          "LOGDATE=121226"},
         {{"LOGTIME", "0"}, {"LOGDATE", "0"}, {"ALARMHIGH", "4200"}},
         {{"LOGTIME", "101500"}, {"LOGDATE", "121226"}, {"ALARMHIGH", "4200"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh simulator, so no case sees what an earlier one wrote.
        SimulatedLine line(c.device);
        ASSERT_TRUE(line.sim->started()) << line.sim->errors();
        const std::string file = line.ports.file("edited.kvc");
        const CliResult read = line.run({"read", "--out", file});
        ASSERT_EQ(read.status, 0) << read.err;
        editValues(file, c.edits);
        // This check confirms that every edit landed in the file. A name that editValues missed
        // then fails here, instead of showing up later as a wrong device value.
        for (const auto& [name, value] : c.edits) ASSERT_EQ(keyValues(readFile(file))[name], value) << name;

        const CliResult write = line.run({"write", file, "--yes"});
        EXPECT_EQ(write.status, 0) << write.err;
        const std::string dump = line.dump();
        for (const auto& [name, value] : c.expected) EXPECT_EQ(simtest::dumpValue(dump, name), value) << name;
    }
}

// A read with failed parameters replaces a file the user already has only when told to.
TEST(CliConfiguration, AFailedReadReplacesAnExistingFileOnlyWithYes)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--silent-register", "1052"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string file = line.ports.file("kept.kvc");
    // A file already stands at the output path, with contents that no read could produce.
    std::ofstream(file, std::ios::binary) << "the user's configuration\r\n";
    const std::vector<std::string> shortLine = {"--port", "COM5", "--timeout", "100", "--tries", "1"};

    // Without --yes the failed read ends with 3, says the file exists and is as it was, names the
    // log, and leaves the file byte for byte unchanged.
    const CliResult refused = line.run({"read", "--out", file}, false, shortLine);
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("Please check the error log:"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("is as it was"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(file), "the user's configuration\r\n");

    // With --yes the same failing read still ends with 3, but the file is replaced by one that
    // holds the device's identity.
    const CliResult replaced = line.run({"read", "--out", file, "--yes"}, false, shortLine);
    EXPECT_EQ(replaced.status, 3) << replaced.err;
    EXPECT_NE(readFile(file).find("S482-P_030700"), std::string::npos);
}

// A configuration cut short (an interrupted copy) is refused before anything
// reaches the device: its missing values would otherwise go out as defaults.
TEST(CliConfiguration, ACutFileIsRefusedAndTheDeviceKeepsItsValues)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "12345", "--set", "TAGNUMBER=4242",
                        "--set", "COMDELAY=55", "--set", "KFACTFLOWMTR=2345"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string full = line.ports.file("full.kvc");
    ASSERT_EQ(line.run({"read", "--out", full}).status, 0);
    const std::string text = readFile(full);
    const std::string before = deviceValues(line.dump());
    // TOTALROLLOVER must hold 11, so that the cut called "inside the value 11" really falls in the
    // middle of a value.
    ASSERT_EQ(simtest::dumpValue(line.dump(), "TOTALROLLOVER"), "11");

    // The map runs the cases in order of their names, not in the order listed. "TOTALROLLOVER
    // = 1" is 23 characters long (13 for the name, 7 spaces, "= ", "1"), so that cut keeps the
    // first digit of 11 and drops the second. The last cut keeps everything up to one character
    // before the final blank line, so the last value loses its final character.
    const std::map<std::string, std::size_t> cuts = {
        {"after 600 bytes", 600},
        {"at a line end before the identity", text.find("[OTHERS]")},
        {"inside the value 11", text.find("TOTALROLLOVER       = 1") + 23},
        {"inside the last value", text.rfind("\r\n\r\n") - 1},
    };
    for (const auto& [what, length] : cuts) {
        SCOPED_TRACE(what);
        const std::string cut = line.ports.file("cut.kvc");
        // Each case overwrites the same path with its own shortened copy of the full read.
        std::ofstream(cut, std::ios::binary | std::ios::trunc) << text.substr(0, length);
        const CliResult write = line.run({"write", cut, "--yes"});
        EXPECT_EQ(write.status, 2) << write.err;
        EXPECT_NE(write.err.find("The file " + cut + " is incomplete: it lacks "), std::string::npos) << write.err;
        EXPECT_EQ(write.err.find("written correctly"), std::string::npos) << write.err;
        // Every refused write must leave the device's values exactly as they were before it.
        EXPECT_EQ(deviceValues(line.dump()), before);
    }
}

// Hand-edited values: one outside what its parameter takes refuses the whole
// file; one that does not read is named and never goes out, not even with --yes.
// An export stands for its file: a value the file does not hold as written is
// named, and the export is made only when the user agrees.
TEST(CliConfiguration, AnExportNamesValuesTheFileDoesNotHold)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("new.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "03:07:00", "--out", file}).status, 0);
    const std::string made = readFile(file);
    struct Case {
        const char* edit;   // the line as the hand edit leaves it; "" removes it
        const char* named;  // what the question must name
    };
    // The first case leaves a value that does not read, and the second removes FLOWRATEDEC's line
    // entirely.
    for (const Case& c : {Case{"FLOWRATEDEC = 3abc", "FLOWRATEDEC = 3abc"},
                          Case{"", "not in the file and take their defaults: FLOWRATEDEC."}}) {
        SCOPED_TRACE(c.named);
        std::string edited = made;
        const auto line = edited.find("FLOWRATEDEC");
        ASSERT_NE(line, std::string::npos);
        // end lies just past the line's '\n', so the replacement swaps the whole line, CRLF
        // included. An empty edit deletes the line.
        const auto end = edited.find('\n', line) + 1;
        edited.replace(line, end - line, *c.edit == '\0' ? std::string() : std::string(c.edit) + "\r\n");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << edited;
        const std::string csv = dir.file("edited.csv");
        // The CSV is removed before each export, so the exists checks show only what that run did.
        std::filesystem::remove(csv);
        const CliResult refused = clitest::runCli({"export", file, "--csv", csv});
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_NE(refused.err.find(c.named), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(csv));
        // With --yes the same export goes ahead and ends with 0.
        const CliResult agreed = clitest::runCli({"export", file, "--csv", csv, "--yes"});
        EXPECT_EQ(agreed.status, 0) << agreed.err;
        EXPECT_TRUE(std::filesystem::exists(csv));
    }
}

// A total register never written holds all ones, which the file spells as the
// signed number -1: the tool's own file exports as it stands, without a question.
TEST(CliConfiguration, AFullEightByteRegisterSavedFromTheDeviceExportsAsItIs)
{
    // GRANDTOTAL is set to -1, and CORRTOTAL to the least 64-bit signed value.
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--set", "GRANDTOTAL=-1", "--set",
                        "CORRTOTAL=-9223372036854775808"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    // The simulator shows the all-ones register as unsigned: 18446744073709551615 is 2^64 − 1.
    ASSERT_EQ(simtest::dumpValue(line.dump(), "GRANDTOTAL"), "18446744073709551615");
    const std::string file = line.ports.file("device.kvc");
    ASSERT_EQ(line.run({"read", "--out", file}).status, 0);
    EXPECT_EQ(keyValues(readFile(file))["GRANDTOTAL"], "-1");
    EXPECT_EQ(keyValues(readFile(file))["CORRTOTAL"], "-9223372036854775808");
    const std::string csv = line.ports.file("device.csv");
    const CliResult exported = clitest::runCli({"export", file, "--csv", csv});
    EXPECT_EQ(exported.status, 0) << exported.err;
    // Error output must be exactly this one line, so no question or warning comes before the
    // export.
    EXPECT_EQ(exported.err, "Saved configuration to " + csv + ".\n");
    EXPECT_EQ(keyValues(readFile(csv), ';')["GRANDTOTAL"], "-1");
}

TEST(CliConfiguration, HandEditedValuesAreRefusedOrNamed)
{
    struct Case {
        const char* name;
        const char* value;
        bool yes;
        int status;
        const char* told;
        const char* device;  // after the write; nullptr: the device as it was
    };
    // Where the device field is nullptr, the whole file is refused with 2 and nothing goes out.
    // For example, FLOWRATEDEC takes 0 to 255, so 257 is refused even with --yes. A case with a
    // device value ends in 3: the write went ahead without that value, and the device kept its
    // own.
    const Case cases[] = {
        {"FLOWRATEDEC", "257", true, 2, "FLOWRATEDEC = 257 (takes 0 to 255)", nullptr},
        {"TAGNUMBER", "4294967296", true, 2, "TAGNUMBER = 4294967296 (takes 0 to 4294967295)", nullptr},
        {"COMADDRESS", "256", true, 2, "COMADDRESS = 256 (takes 1 to ", nullptr},
        {"COMADDRESS", "0", true, 2, "COMADDRESS = 0 (takes 1 to ", nullptr},
        {"ANALOGRATEMAX", "12.5abc", false, 2, "could not be read and show their defaults; a write leaves the "
         "device's own values for them: ANALOGRATEMAX = 12.5abc", nullptr},
        {"ANALOGRATEMAX", "nan", true, 3, "the device keeps its own: ANALOGRATEMAX = nan.", "500"},
        {"ANALOGRATEMAX", "inf", false, 2, "ANALOGRATEMAX = inf", nullptr},
        {"FLOWRATEDEC", "3abc", true, 3, "the device keeps its own: FLOWRATEDEC = 3abc.", "2"},
        {"FLOWRATEDEC", "0x10", false, 2, "FLOWRATEDEC = 0x10", nullptr},
        {"TAGNUMBER", "1e39", false, 2, "TAGNUMBER = 1e39", nullptr},
    };
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--set", "FLOWRATEDEC=2", "--set",
                        "ANALOGRATEMAX=500", "--set", "TAGNUMBER=4242"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string file = line.ports.file("edited.kvc");
    ASSERT_EQ(line.run({"read", "--out", file}).status, 0);
    const std::string saved = readFile(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        // The file from the read is restored before each edit, so the cases never stack on one
        // another.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << saved;
        editValues(file, {{c.name, c.value}});
        // The snapshot is taken for each case, because cases that end in 3 do write to the device.
        const std::string before = deviceValues(line.dump());
        std::vector<std::string> args = {"write", file};
        if (c.yes) args.push_back("--yes");
        const CliResult write = line.run(args);
        EXPECT_EQ(write.status, c.status) << write.err;
        EXPECT_NE(write.err.find(c.told), std::string::npos) << write.err;
        if (c.device == nullptr) {
            EXPECT_EQ(deviceValues(line.dump()), before);
            EXPECT_EQ(write.err.find("written correctly"), std::string::npos) << write.err;
        } else {
            // The device keeps its own value for a value that does not read. It is compared
            // through sameValue, so 500 and 500.0 count as the same.
            EXPECT_TRUE(sameValue(simtest::dumpValue(line.dump(), c.name), c.device))
                << simtest::dumpValue(line.dump(), c.name);
        }
    }
}

// A value of the file that does not read is left out of the write, --yes or
// not: the device keeps its own, the others go out, and the run ends with 3
// naming it, as for a parameter that could not be written.
TEST(CliConfiguration, AValueThatDoesNotReadIsNeverSentAsADefault)
{
    struct Case {
        const char* name;
        const char* value;
        const char* deviceHolds;
        bool verify;
    };
    const Case cases[] = {
        {"ANALOGRATEMAX", "nan", "500", false},
        {"ANALOGRATEMAX", "inf", "500", true},
        {"ANALOGRATEMAX", "12.5abc", "500", false},
        {"FLOWRATEDEC", "3abc", "2", true},
    };
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--set", "FLOWRATEDEC=2", "--set",
                        "ANALOGRATEMAX=500", "--set", "TAGNUMBER=4242"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string file = line.ports.file("edited.kvc");
    ASSERT_EQ(line.run({"read", "--out", file}).status, 0);
    const std::string saved = readFile(file);
    // TAGNUMBER starts at 5000 and each case writes the next number, 5001 to 5004. Its value after
    // a write therefore shows that this write, and not an earlier one, sent the rest of the file.
    int tag = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value + (c.verify ? " --verify" : ""));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << saved;
        // One value edited as it should be, to show that the rest of the file still goes out.
        editValues(file, {{c.name, c.value}, {"TAGNUMBER", std::to_string(++tag)}});
        std::vector<std::string> args = {"write", file, "--yes"};
        if (c.verify) args.push_back("--verify");
        const CliResult write = line.run(args);
        EXPECT_EQ(write.status, 3) << write.err;
        const std::string named = std::string(c.name) + " = " + c.value + ".";
        // The question already names the value that will be left out, in this exact wording.
        EXPECT_NE(write.err.find("Write to device: This will change the configuration in the device. Do you want to "
                                 "continue?\n\nThese values in the file could not be read and will be left as they "
                                 "are on the device: " + named),
                  std::string::npos)
            << write.err;
        EXPECT_NE(write.err.find("Not written, as the file's values could not be read; the device keeps its own: " +
                                 named),
                  std::string::npos)
            << write.err;
        // Only a value that does not read is left out, so nothing remains for a further question
        // to ask about.
        EXPECT_EQ(write.err.find("Do you want to write them?"), std::string::npos) << "nothing to ask: " << write.err;
        EXPECT_EQ(write.err.find("written correctly"), std::string::npos) << write.err;
        const std::string dump = line.dump();
        // The edited parameter still holds the device's own value, while TAGNUMBER holds this
        // case's number.
        EXPECT_TRUE(sameValue(simtest::dumpValue(dump, c.name), c.deviceHolds)) << simtest::dumpValue(dump, c.name);
        EXPECT_EQ(simtest::dumpValue(dump, "TAGNUMBER"), std::to_string(tag));
    }
}

// A file of an older firmware lacks a setting the device has: the setting is
// named, and its default is sent only when the user agrees.
TEST(CliConfiguration, AFileOfAnotherFirmwareNamesWhatTakesItsDefault)
{
    SimulatedLine line({"--model", "R145-B", "--version", "030702", "--model-code", simtest::modelCodeFor("R145-B"),
                        "--set", "BATCHRECORDS=0"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string older = line.ports.file("older.kvc");
    // The file is made offline for firmware 030500, older than the device's 030702.
    ASSERT_EQ(clitest::runCli({"new", "--model", "R145-B", "--version", "030500", "--out", older}).status, 0);
    const std::string before = deviceValues(line.dump());

    // Without --yes the write stops with 2, names the firmware difference and BATCHRECORDS, and
    // leaves the device unchanged.
    const CliResult unanswered = line.run({"write", older});
    EXPECT_EQ(unanswered.status, 2) << unanswered.err;
    EXPECT_NE(unanswered.err.find("different firmware"), std::string::npos) << unanswered.err;
    EXPECT_NE(unanswered.err.find("not in the file and take their defaults: BATCHRECORDS."), std::string::npos)
        << unanswered.err;
    EXPECT_EQ(deviceValues(line.dump()), before);

    const CliResult agreed = line.run({"write", older, "--yes"});
    EXPECT_EQ(agreed.status, 0) << agreed.err;
    EXPECT_NE(agreed.err.find("BATCHRECORDS"), std::string::npos) << agreed.err;
    // After agreeing, BATCHRECORDS holds 1 instead of the 0 the device started with, which shows
    // that the default went out.
    EXPECT_EQ(simtest::dumpValue(line.dump(), "BATCHRECORDS"), "1");
}

// A device that answers one register later than the time-out, in either
// framing: every value the read saves is the device's, and what it could not
// read is named in the error log. No answer passes for the next parameter's.
TEST(CliConfiguration, ALateRegisterNeverShiftsAValueOntoTheNextParameter)
{
    // The error log names a parameter by its text: "NAME=Text,register,...".
    std::map<std::string, std::string> textOf;
    // Each definition's text is its first comma-separated field, and that text is the key the
    // error log uses.
    for (const auto& [name, definition] : keyValues(readFile(simtest::shippedLibrary() + "/cfg/dev/S482-P_030700.cfg")))
        textOf[name] = definition.substr(0, definition.find(','));
    // Both framings run the same checks against a fresh simulator.
    for (const std::string protocol : {"rtu", "ascii"}) {
        // COMDELAY's register, between COMDATABITS and COMMODE.
        SimulatedLine line({"--model", "S482-P", "--version", "030700", "--protocol", protocol, "--late-register",
                            "1604:300", "--set", "COMDELAY=55"});
        ASSERT_TRUE(line.sim->started()) << line.sim->errors();
        const std::string file = line.ports.file("late.kvc");
        // A time-out of 200 with three tries against the register that answers late.
        const CliResult read = line.run({"read", "--out", file}, false,
                                        {"--port", "COM5", "--protocol", protocol, "--timeout", "200", "--tries", "3"});
        EXPECT_EQ(read.status, 3) << protocol << "\n" << read.err;
        std::smatch logName;
        std::string log;
        // The regex takes the directory lazily, up to an optional space, and then the
        // "ReadLog…txt" name. Without a match the log stays empty, failed gives false for every
        // name, and the COMDELAY check fails.
        if (std::regex_search(read.err, logName, std::regex(R"(error log: (.*?) ?(ReadLog[0-9-]+\.txt))")))
            log = readFile(logName[1].str() + logName[2].str());
        // A name counts as failed only when it has a text in the definitions and the log holds a
        // line that begins with that text followed by ", Value:".
        const auto failed = [&](const std::string& name) {
            return textOf.count(name) && log.find("\n" + textOf[name] + ", Value:") != std::string::npos;
        };
        EXPECT_TRUE(failed("COMDELAY")) << protocol << "\n" << log;

        const auto device = keyValues(line.dump());
        int compared = 0;
        for (const auto& [name, value] : keyValues(readFile(file))) {
            const auto held = device.find(name);
            // Names the log reports as failed are skipped. Every other saved value must be the
            // device's own, so an answer shifted onto the next parameter would show as a mismatch.
            if (held == device.end() || failed(name)) continue;
            ++compared;
            EXPECT_TRUE(sameValue(value, held->second))
                << protocol << " " << name << ": file " << value << ", device " << held->second;
        }
        // More than 100 comparisons per framing are required, so a read that saved almost nothing
        // cannot pass.
        EXPECT_GT(compared, 100) << protocol;
    }
}
