// The command line's pass-code switch and the configuration file it names.
#include "platform/StartOptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the words after the program path, whether the pass code should be
// recognised, and the configuration file expected.
struct ArgumentsCase {
    const char* label;
    std::vector<std::string> arguments;  // after the program path
    bool passCode;
    const char* file;  // "" for none; "P/" = program folder, "W/" = working folder
};

// Lets GoogleTest print the row's label when a case fails.
void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.label; }

// Each case gets its own empty program and working folders.
class StartArguments : public testing::TestWithParam<ArgumentsCase> {
protected:
    testsupport::TempDir program;
    testsupport::TempDir working;
};

TEST_P(StartArguments, AreReadAsTheUserMeantThem)
{
    const ArgumentsCase& c = GetParam();
    // These files exist in the working folder, so relative names that are found can be told apart
    // from names that are not.
    working.write("site.kvc", "x");
    working.write("sub/plant.kvc", "x");
    std::vector<std::string> arguments = {program.file("setwright")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const platform::StartOptions options = platform::parseStartOptions(arguments, program.path(), working.path());
    EXPECT_EQ(options.passCode.has_value(), c.passCode);
    if (c.passCode) {
        EXPECT_EQ(*options.passCode, 615240);
    }
    std::string expected = c.file;
    // rfind at position 0 tests for a prefix; the prefix is replaced by the matching temporary
    // folder.
    if (expected.rfind("P/", 0) == 0) expected = program.file(expected.substr(2));
    if (expected.rfind("W/", 0) == 0) expected = working.file(expected.substr(2));
    // value_or("") makes "no file" compare equal to the empty expectation.
    EXPECT_EQ(options.configurationFile.value_or(""), expected);
}

// The switch must match exactly, with nothing before or after it. A leading slash names a file in
// the program folder, and only names ending in lower-case .kvc count. Only the first file is kept,
// and the switch may follow it.
const ArgumentsCase argumentsCases[] = {
    {"nothing", {}, false, ""},
    {"the switch", {"/615240"}, true, ""},
    {"switch with a trailing blank", {"/615240 "}, false, ""},
    {"switch with a character missing", {"/61524"}, false, ""},
    {"switch with more after it", {"/6152401"}, false, ""},
    {"program-folder name", {"/plant1.kvc"}, false, "P/plant1.kvc"},
    {"existing file relative to the working folder", {"site.kvc"}, false, "W/site.kvc"},
    {"existing file in a sub-folder", {"sub/plant.kvc"}, false, "W/sub/plant.kvc"},
    {"upper-case suffix is not a configuration", {"/site.KVC"}, false, ""},
    {"second file ignored", {"/first.kvc", "/second.kvc"}, false, "P/first.kvc"},
    {"switch and file together", {"/site.kvc", "/615240"}, true, "P/site.kvc"},
    {"missing file keeps the program-folder rule", {"missing.kvc"}, false, "P/issing.kvc"},
};

INSTANTIATE_TEST_SUITE_P(Table, StartArguments, testing::ValuesIn(argumentsCases));

TEST(StartOptions, AnExistingAbsolutePathIsTakenAsItIs)
{
    testsupport::TempDir folder;
    const std::string file = folder.write("plant1.kvc", "x");
    // An absolute path that exists is taken before the program-folder reading of its leading
    // slash.
    const auto options = platform::parseStartOptions({"setwright", file}, "/opt/setwright", "/");
    EXPECT_EQ(options.configurationFile.value_or(""), file);
}

}  // namespace
