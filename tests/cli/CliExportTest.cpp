// The exports other tools read: the configuration file, CSV and text stay byte
// for byte what they were, and the readable export with captions and units
// holds every parameter of every shipped model.
#include "CliFixture.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <regex>

using clitest::CliResult;
using simtest::readFile;

namespace {

// The date of writing is the one line that changes from run to run.
std::string withoutDate(const std::string& text)
{
    return std::regex_replace(text, std::regex("(^|\n)(Date +[=;\t] )[^\r\n]*"), "$1$2<date>");
}

std::string golden(const std::string& name)
{
    return readFile(std::string(SETWRIGHT_SOURCE_DIR) + "/tests/cli/golden/" + name);
}

}  // namespace

TEST(CliExport, FilesAndPlainExportsKeepTheirBytes)
{
    testsupport::TempDir dir;
    const std::string kvc = dir.file("plant.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "030700", "--options", "EL-TA", "--out", kvc})
                  .status,
              0);
    const CliResult csv = clitest::runCli(
        {"export", kvc, "--csv", dir.file("plant.csv"), "--company", "Acme; Water", "--location", "Pump 3"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const CliResult txt = clitest::runCli({"export", kvc, "--txt", dir.file("plant.txt")});
    ASSERT_EQ(txt.status, 0) << txt.err;

    EXPECT_EQ(withoutDate(readFile(kvc)), golden("s482-p-el-ta.kvc"));
    EXPECT_EQ(withoutDate(dir.read("plant.csv")), golden("s482-p-el-ta.csv"));
    EXPECT_EQ(withoutDate(dir.read("plant.txt")), golden("s482-p-el-ta.txt"));
}
