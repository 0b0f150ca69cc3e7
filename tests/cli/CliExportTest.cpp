// The exports other tools read: the configuration file, CSV and text stay byte
// for byte what they were, and the readable export with captions and units
// holds every parameter of every shipped model.
#include "CliFixture.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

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

namespace {

// The fields of one ".csv" line, quotes undone.
std::vector<std::string> csvFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "NAME" -> caption of every parameter line of a definition file.
std::map<std::string, std::string> captionsOf(const std::string& definition)
{
    std::map<std::string, std::string> captions;
    bool inParameters = false;
    std::istringstream lines(readFile(definition));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') inParameters = line == "[PARAMETERS]";
        const auto equals = line.find('=');
        if (!inParameters || equals == std::string::npos) continue;
        captions[line.substr(0, equals)] = line.substr(equals + 1, line.find(',', equals) - equals - 1);
    }
    return captions;
}

}  // namespace

// For every shipped model: the readable export is the plain export line for
// line, each parameter's line followed by its caption, shown value and unit.
TEST(CliExport, TheReadableExportAddsCaptionsToThePlainLinesOfEveryShippedModel)
{
    testsupport::TempDir dir;
    const std::string library = std::string(SETWRIGHT_SOURCE_DIR) + "/lib/cfg/dev";
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(library)) {
        const std::string stem = entry.path().stem().string();
        const auto underscore = stem.rfind('_');
        if (entry.path().extension() != ".cfg" || underscore == std::string::npos) continue;
        SCOPED_TRACE(stem);
        ++models;
        const std::string kvc = dir.file(stem + ".kvc");
        const std::string definition = readFile(entry.path().string());
        const auto id = definition.find("\nID=") + 4;
        const std::string model = definition.substr(id, definition.find(';', id) - id);
        const CliResult made = clitest::runCli(
            {"new", "--model", model, "--version", stem.substr(underscore + 1), "--out", kvc});
        ASSERT_EQ(made.status, 0) << made.err;
        // Without --yes: a file the tool has just made holds every value its export shows, so nothing is asked.
        const CliResult plain = clitest::runCli({"export", kvc, "--csv", "-"});
        const CliResult readable = clitest::runCli({"export", kvc, "--csv", "-", "--captions", "--yes"});
        ASSERT_EQ(plain.status, 0) << plain.err;
        ASSERT_EQ(readable.status, 0) << readable.err;

        ASSERT_EQ(readable.out.rfind("\xEF\xBB\xBF", 0), 0u);
        std::vector<std::string> lines = crlfLines(readable.out.substr(3));
        const std::vector<std::string> plainLines = crlfLines(plain.out);
        // The line naming the columns and the empty line after it come after the header block.
        ASSERT_GT(lines.size(), 6u);
        EXPECT_EQ(csvFields(lines[5]), (std::vector<std::string>{"Name                ", " Value", "Caption",
                                                                  "Shown value", "Unit"}));
        lines.erase(lines.begin() + 5, lines.begin() + 7);
        ASSERT_EQ(lines.size(), plainLines.size());

        const std::map<std::string, std::string> captions = captionsOf(entry.path().string());
        int parameters = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 3) continue;  // the date of writing
            ASSERT_EQ(lines[i].rfind(plainLines[i], 0), 0u) << lines[i] << "\n" << plainLines[i];
            const std::vector<std::string> fields = csvFields(lines[i]);
            const std::string name = fields[0].substr(0, fields[0].find(' '));
            if (lines[i] == plainLines[i] || captions.count(name) == 0) continue;
            ++parameters;
            ASSERT_EQ(fields.size(), 5u) << lines[i];
            EXPECT_EQ(fields[2], captions.at(name)) << lines[i];
        }
        EXPECT_GT(parameters, 10);
    }
    EXPECT_GE(models, 10);
}

// A text the file gave that a spreadsheet would run lands in the readable
// export as a text; the configuration and the plain export keep it as it is.
TEST(CliExport, TheReadableExportKeepsFormulasFromRunning)
{
    testsupport::TempDir dir;
    const std::string made = dir.file("made.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "T263-P", "--version", "03:09:00", "--out", made}).status, 0);
    const std::string kvc = dir.file("printer.kvc");
    dir.write("printer.kvc", std::regex_replace(readFile(made), std::regex("(PRTHEADER1 +=) [^\r]*"),
                                                "$1 =HYPERLINK(\"x\")"));
    const CliResult plain = clitest::runCli({"export", kvc, "--csv", "-"});
    const CliResult readable = clitest::runCli({"export", kvc, "--csv", "-", "--captions", "--company", "@corp"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(readable.status, 0) << readable.err;
    EXPECT_NE(plain.out.find("PRTHEADER1          ;\" =HYPERLINK(\"\"x\"\")\"\r\n"), std::string::npos)
        << plain.out;
    EXPECT_NE(readable.out.find("PRTHEADER1          ;\" '=HYPERLINK(\"\"x\"\")\";Header line 1;"
                                "\"'=HYPERLINK(\"\"x\"\")\";"),
              std::string::npos)
        << readable.out;
    EXPECT_NE(readable.out.find("Company name        ; '@corp\r\n"), std::string::npos) << readable.out;
}
