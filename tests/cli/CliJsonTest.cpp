// What scripts read: --json of ports, models, scan, logbook --list and changes, each real JSON that holds what
// the text output says, against the simulator on a pty.
#include "CliFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using clitest::CliResult;
using clitest::SimulatedLine;

// Parses the tool's stdout as JSON and checks it is an array; a failure is recorded without
// stopping the test, and the caller then gets an empty array, so size checks that follow still
// fail cleanly.
QJsonArray listOf(const CliResult& result)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out;
    EXPECT_TRUE(document.isArray()) << result.out;
    return document.array();
}

TEST(CliJson, EveryListingIsJsonWithWhatItsTextSays)
{
    // The scan further down expects exactly two answers, the main device at address 1 and this
    // extra one at address 4.
    SimulatedLine line({"--model", "S482-P", "--serial", "4711", "--extra-device", "4:T263-P:44"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();

    // Called through runCli directly rather than SimulatedLine::run, so no --port or --settings is
    // appended; only the environment points the listing at the test's folder, which holds just
    // COM5.
    clitest::CliRunOptions portsOnly;
    portsOnly.environment.push_back("SETWRIGHT_PORTS_DIR=" + line.ports.path());
    const QJsonArray ports = listOf(clitest::runCli({"ports", "--json"}, portsOnly));
    ASSERT_EQ(ports.size(), 1);
    EXPECT_EQ(ports[0]["port"].toString(), "COM5");
    EXPECT_EQ(ports[0]["device"].toString().toStdString(), line.sim->port());

    const CliResult modelsText = clitest::runCli({"models"});
    EXPECT_EQ(modelsText.status, 0) << modelsText.err;
    const QJsonArray models = listOf(clitest::runCli({"models", "--json"}));
    // One JSON entry per line of the text listing, so the text form must print each model on a
    // single line.
    EXPECT_EQ(static_cast<std::size_t>(models.size()), static_cast<std::size_t>(std::count(modelsText.out.begin(), modelsText.out.end(), '\n')));
    bool s482 = false;
    for (const auto& entry : models) {
        const QJsonObject model = entry.toObject();
        if (model["model"].toString() != "S482-P") continue;
        s482 = true;
        EXPECT_TRUE(model["firmware"].toArray().contains("030700")) << modelsText.out;
        EXPECT_FALSE(model["description"].toString().isEmpty());
    }
    EXPECT_TRUE(s482) << modelsText.out;
    // What models names, new takes.
    const CliResult made = clitest::runCli({"new", "--model", "S482-P", "--firmware", "030700", "--out",
                                            line.ports.file("new.kvc")});
    EXPECT_EQ(made.status, 0) << made.err;

    const QJsonArray found =
        listOf(line.run({"scan", "--addresses", "1-5", "--json"}, false, {"--port", "COM5", "--timeout", "100", "--tries", "1"}));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0]["address"].toInt(), 1);
    // The serial comes back zero-padded to seven digits: 4711 becomes "0004711".
    EXPECT_EQ(found[0]["serial"].toString(), "0004711");
    EXPECT_EQ(found[1]["address"].toInt(), 4);
    EXPECT_EQ(found[1]["model"].toString(), "T263-P");
    // Nothing answers: still a list for the script, the reason on stderr, and the status says so.
    const CliResult none =
        line.run({"scan", "--addresses", "9-10", "--json"}, false, {"--port", "COM5", "--timeout", "50", "--tries", "1"});
    // Status 2 marks the empty scan, while stdout still carries an empty array so a script can
    // parse it.
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "[]\n");

    const CliResult listText = line.run({"logbook", "--list"});
    const QJsonArray books = listOf(line.run({"logbook", "--list", "--json"}));
    ASSERT_GT(books.size(), 0);
    // The text form is expected to show each logbook as "index: name", for example "0: <name>".
    EXPECT_NE(listText.out.find(std::to_string(books[0]["index"].toInt()) + ": " +
                                books[0]["name"].toString().toStdString()),
              std::string::npos)
        << listText.out;
    // Status 1 is the usage-error status, so --json is refused for a logbook read.
    EXPECT_EQ(line.run({"logbook", "--book", "0", "--out", "-", "--json"}).status, 1);

    const std::string file = line.ports.file("changed.kvc");
    ASSERT_EQ(line.run({"read", "--out", file}).status, 0);
    ASSERT_EQ(line.run({"write", file, "--yes", "--menus", "13"}).status, 0);
    // Only the serial selects the history here, so the entry left by the write above must be the
    // last one.
    const QJsonArray changes = listOf(clitest::runCli({"changes", "--serial", "4711", "--json"}));
    ASSERT_GT(changes.size(), 0);
    const QJsonObject last = changes.last().toObject();
    EXPECT_EQ(last["front_end"].toString(), "command line");
    EXPECT_EQ(last["port"].toString(), "COM5");
    EXPECT_EQ(last["result"].toString(), "written");
    EXPECT_TRUE(last["log"].toString().endsWith("-0004711.csv")) << last["log"].toString().toStdString();
    EXPECT_FALSE(last["parameter"].toString().isEmpty());
}

}  // namespace
