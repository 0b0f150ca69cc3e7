// setwright-cli diff: two files, or the device and a file, compared in the
// words of the pages, with the exit status telling equal from different.
#include "CliFixture.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/TextHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using clitest::CliResult;
using clitest::SimulatedLine;

using testsupport::has;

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

// Where `part` starts in `line`, counted in UTF-8 characters as a terminal places them.
std::size_t placeOf(const std::string& line, const std::string& part)
{
    const std::size_t at = line.find(part);
    if (at == std::string::npos) return std::string::npos;
    return static_cast<std::size_t>(std::count_if(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string lineWith(const std::string& text, const std::string& part)
{
    const std::size_t at = text.find(part);
    if (at == std::string::npos) return {};
    const std::size_t start = text.rfind('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return text.substr(from, text.find('\n', at) - from);
}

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

// Texts a hand or another program put into a file reach the terminal as
// visible escapes, never as controls; the JSON is UTF-8 with the Latin-1 texts
// of the file as their characters.
TEST(CliDiff, HostileAndLatin1TextsAreShownNotObeyed)
{
    testsupport::TempDir dir;
    const std::string made = dir.file("made.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "T263-P", "--version", "03:09:00", "--out", made}).status, 0);
    const std::string title = "\x1b]0;evil\x07\x1b[2J";  // sets the window title, clears the screen
    const std::string latin1 = "Z\xFCrich\x9B";          // u umlaut, then the one-byte CSI
    const std::string hostile = dir.write(
        "hostile.kvc", edited(edited(simtest::readFile(made), "PRTHEADER1", title), "PRTHEADER2", latin1));
    const std::string plain = dir.write(
        "plain.kvc", edited(edited(simtest::readFile(made), "PRTHEADER1", "plain-one"), "PRTHEADER2", "plain-two"));

    const CliResult table = clitest::runCli({"diff", hostile, plain});
    EXPECT_EQ(table.status, 4) << table.err;
    EXPECT_TRUE(has(table.out, "\\x1B]0;evil\\x07\\x1B[2J")) << table.out;
    EXPECT_TRUE(has(table.out, "Z\xC3\xBCrich\\x9B")) << table.out;
    for (const char control : {'\x1b', '\x07', '\x9b', '\xfc'}) EXPECT_FALSE(has(table.out, {control})) << int(control);
    // The columns stay in line whatever a cell holds: the other side's value sits under its head.
    const std::size_t otherColumn = placeOf(lineWith(table.out, "Parameter"), "Other");
    EXPECT_EQ(placeOf(lineWith(table.out, "PRTHEADER1"), "plain-one"), otherColumn) << table.out;
    EXPECT_EQ(placeOf(lineWith(table.out, "PRTHEADER2"), "plain-two"), otherColumn) << table.out;

    const CliResult json = clitest::runCli({"diff", hostile, plain, "--json"});
    EXPECT_EQ(json.status, 4) << json.err;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << json.out;
    std::map<QString, QString> shown;
    for (const QJsonValue& difference : document.object().value("differences").toArray())
        shown[difference.toObject().value("name").toString()] = difference.toObject().value("this").toString();
    // The value as the pages show it, with what they put beside it.
    EXPECT_TRUE(shown["PRTHEADER1"].startsWith(QString::fromLatin1(title.c_str()))) << shown["PRTHEADER1"].toStdString();
    EXPECT_TRUE(shown["PRTHEADER2"].startsWith(QString::fromLatin1(latin1.c_str()))) << shown["PRTHEADER2"].toStdString();
    EXPECT_FALSE(has(json.out, "\x1b")) << "controls are escaped in the JSON";
}
