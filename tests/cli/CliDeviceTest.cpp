// setwright-cli run as a process against setwright-sim: identification, a bus
// of several instruments, logbooks, commands, exit statuses and refusals.
#include "CliFixture.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <regex>
#include <sstream>

using clitest::CliResult;
using clitest::SimulatedLine;
using simtest::readFile;

using testsupport::countOf;

// Every malformed command line must exit with status 1 and write nothing to stdout, while --help
// exits 0 and its text must name each listed subcommand, the --yes switch and the exit-status
// section.
TEST(CliUsage, MalformedCommandLinesExitWithOne)
{
    // The cases cover no command at all, an unknown command, option values the tool rejects (a
    // speed, a parity, a reversed address range 9-3), an option with no value, an unknown option,
    // logbook calls lacking the rest they need, an unknown command name, a non-numeric line, and a
    // partial read.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"identify", "--speed", "12345"},
        {"identify", "--parity", "mark"},
        {"scan", "--addresses", "9-3"},
        {"identify", "--port"},
        {"identify", "--no-such-option"},
        {"logbook", "--port", "COM5"},
        {"logbook", "--book", "Totals"},
        {"command", "--port", "COM5", "explode"},
        {"command", "--port", "COM5", "line", "x"},
        // A file of a few menus would look whole and carry defaults for the rest.
        {"read", "--port", "COM5", "--out", "menus.kvc", "--menus", "2,3"},
    };
    for (const auto& args : cases) {
        const CliResult result = clitest::runCli(args);
        // All cases share one loop, so the printed argument list names the case that failed.
        EXPECT_EQ(result.status, 1) << testing::PrintToString(args) << "\n" << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    const CliResult help = clitest::runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"ports", "scan", "identify", "read", "write", "logbook", "command", "new", "export",
                             "--yes", "Exit status"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST(CliPorts, ListsThePortsFolderWithDevices)
{
    // A simulator with its default settings; only its port name and device path are used here.
    SimulatedLine line({});
    ASSERT_TRUE(line.sim->started());
    // Only the ports folder: a port list takes no settings file.
    clitest::CliRunOptions options;
    // runCli is called directly instead of line.run, so the process gets the ports folder and
    // nothing else.
    options.environment.push_back("SETWRIGHT_PORTS_DIR=" + line.ports.path());
    const CliResult result = clitest::runCli({"ports"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    // The listing pairs the port name with the simulator's device path, separated by a tab.
    EXPECT_NE(result.out.find("COM5\t" + line.sim->port()), std::string::npos) << result.out;
}

// Where the device listens and where the tool starts: the window's Connect finds it through its probes and fallbacks.
TEST(CliIdentify, EveryFallbackOfConnectFindsTheDevice)
{
    // device holds the simulator's arguments and tool the CLI's; address, speed and protocol are
    // what identify must report, which is where the device was actually found and not what the
    // tool was told.
    struct Case {
        const char* what;
        std::vector<std::string> device;
        std::vector<std::string> tool;
        const char* address;
        const char* speed;
        const char* protocol;
    };
    // In "device at 1, tool at 5" the tool asks at address 5 yet must report address 1, so Connect
    // has fallen back to the device's real address.
    const std::vector<Case> cases = {
        {"tool set right", {"--address", "5"}, {"--address", "5"}, "5", "9600", "rtu"},
        {"device at 1, tool at 5", {}, {"--address", "5"}, "1", "9600", "rtu"},
        {"factory line, tool at 19200 ascii 7",
         {},
         {"--address", "7", "--speed", "19200", "--protocol", "ascii"},
         "1",
         "9600",
         "rtu"},
        {"device at 19200 ascii", {"--speed", "19200", "--protocol", "ascii", "--address", "9"},
         {"--address", "9", "--speed", "19200", "--protocol", "ascii"}, "9", "19200", "ascii"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> simArgs = {"--model", "T263-P", "--serial", "4242"};
        simArgs.insert(simArgs.end(), c.device.begin(), c.device.end());
        // A fresh simulator per case, so that one case's device settings cannot carry into the
        // next.
        SimulatedLine line(simArgs);
        ASSERT_TRUE(line.sim->started()) << c.what;
        std::vector<std::string> args = {"identify"};
        args.insert(args.end(), c.tool.begin(), c.tool.end());
        const CliResult result = line.run(args);
        EXPECT_EQ(result.status, 0) << c.what << "\n" << result.err;
        EXPECT_NE(result.out.find("model: T263-P\n"), std::string::npos) << c.what << "\n" << result.out;
        // The serial is printed zero-padded to seven digits: 4242 becomes "0004242".
        EXPECT_NE(result.out.find("serial: 0004242\n"), std::string::npos) << c.what;
        EXPECT_NE(result.out.find(std::string("address: ") + c.address + "\n"), std::string::npos)
            << c.what << "\n" << result.out;
        EXPECT_NE(result.out.find(std::string("speed: ") + c.speed + "\n"), std::string::npos) << c.what;
        EXPECT_NE(result.out.find(std::string("protocol: ") + c.protocol + "\n"), std::string::npos) << c.what;
    }
}

// The JSON form must hold the same values as the text form, starting with the model and ending
// with the mode.
TEST(CliIdentify, JsonCarriesTheSameFields)
{
    SimulatedLine line({"--model", "S482-P", "--serial", "77"});
    const CliResult result = line.run({"identify", "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    // rfind with start position 0 only matches at the beginning, so this checks that the output
    // starts with the model key.
    EXPECT_EQ(result.out.rfind("{\"model\": \"S482-P\"", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\"serial\": \"0000077\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"mode\": \"standard\"}"), std::string::npos) << result.out;
}

// --verbose must leave stdout byte for byte as the plain run had it and put the traffic on stderr.
TEST(CliIdentify, VerboseTellsTheTrafficWithItsTimesOnStderrOnly)
{
    SimulatedLine line({"--model", "S482-P", "--serial", "77"});
    const CliResult plain = line.run({"identify"});
    const CliResult verbose = line.run({"identify", "--verbose"});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.out, plain.out);
    // The serial number's two registers asked for and answered (77), each line with its time of day.
    const std::regex request(R"((^|\n)\d\d:\d\d:\d\d\.\d{3} S= 01 03 00 A5 00 02 D4 28 ?\n)");
    const std::regex answer(R"((^|\n)\d\d:\d\d:\d\d\.\d{3} R= 01 03 04 00 00 00 4D 3A 06 ?\n)");
    EXPECT_TRUE(std::regex_search(verbose.err, request)) << verbose.err;
    EXPECT_TRUE(std::regex_search(verbose.err, answer)) << verbose.err;
    // Without --verbose no sent frame is written to stderr.
    EXPECT_EQ(plain.err.find(" S= "), std::string::npos) << plain.err;
}

TEST(CliRefusals, NoDeviceAndMissingPortExitWithTwo)
{
    SimulatedLine silent({"--silent-after", "0"});
    // A short timeout and a single try keep a search that finds nothing brief.
    const CliResult none = silent.run({"identify"}, false, {"--port", "COM5", "--timeout", "50", "--tries", "1"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("Connect Device: No device found."), std::string::npos) << none.err;
    // Below it, where it was looked for: the port and every address, line and mode tried.
    EXPECT_NE(none.err.find("No device found.\n\nPort: COM5 ("), std::string::npos) << none.err;
    EXPECT_NE(none.err.find(")\nTried:\n  address 1, 9600 8N1 RTU, Standard mode\n"), std::string::npos)
        << none.err;
    EXPECT_NE(none.err.find("\n  address 1, 9600 8N1 RTU, Alternative (-ZU) mode"), std::string::npos)
        << none.err;

    // COM6 is not in the ports folder, so the tool refuses before trying any address.
    const CliResult missing = silent.run({"identify"}, false, {"--port", "COM6"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Port COM6 is not present."), std::string::npos) << missing.err;

    // A device path that does not exist also exits with 2.
    const CliResult path = silent.run({"identify"}, false, {"--port", "/dev/no-such-tty"});
    EXPECT_EQ(path.status, 2);

    // A device path with no COM number of its own still reaches the device.
    SimulatedLine line({"--serial", "31"});
    // Here the simulator's own device path is given instead of a COM name, with a longer timeout.
    const CliResult byPath = line.run({"identify"}, false, {"--port", line.sim->port(), "--timeout", "300"});
    EXPECT_EQ(byPath.status, 0) << byPath.err;
    EXPECT_NE(byPath.out.find("serial: 0000031"), std::string::npos);
}

TEST(CliScan, FindsEveryInstrumentOnTheBus)
{
    // Each --extra-device is address:model:serial, as the expected lines show: 4:T263-P:44 must
    // come back as address 4, model T263-P, serial 0000044.
    SimulatedLine line({"--model", "S482-P", "--serial", "11", "--address", "2", "--extra-device", "4:T263-P:44",
                        "--extra-device", "7:S482-P:70"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const CliResult result =
        line.run({"scan", "--addresses", "1-8"}, false, {"--port", "COM5", "--timeout", "100", "--tries", "1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("address 2: model S482-P"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("serial 0000011"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("address 4: model T263-P"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("serial 0000044"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("address 7: model S482-P"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("serial 0000070"), std::string::npos) << result.out;
    // Three newlines mean one line per instrument found and nothing for the five silent addresses
    // 1, 3, 5, 6 and 8.
    EXPECT_EQ(countOf(result.out, "\n"), 3) << result.out;

    // No device sits at 9 or 10, so the scan exits 2 and stderr names the port, range, line and
    // mode tried.
    const CliResult empty =
        line.run({"scan", "--addresses", "9-10"}, false, {"--port", "COM5", "--timeout", "50", "--tries", "1"});
    EXPECT_EQ(empty.status, 2);
    // What was tried, so that a wrong address range or line shows at once.
    EXPECT_NE(empty.err.find("No device found."), std::string::npos) << empty.err;
    EXPECT_NE(empty.err.find("Port: COM5"), std::string::npos) << empty.err;
    EXPECT_NE(empty.err.find("addresses 9-10, 9600 8N1 RTU, Standard mode"), std::string::npos) << empty.err;
}

// An instrument whose speed and framing were changed and not noted: found, with the line to use.
TEST(CliScan, OtherSpeedsAndBothFramingsFindAnInstrumentOnALineOfItsOwn)
{
    // The instrument sits at address 4 on 19200 ASCII, a line the default scan does not try.
    SimulatedLine line({"--model", "S482-P", "--serial", "12", "--address", "4", "--speed", "19200", "--protocol",
                        "ascii"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::vector<std::string> shortLine{"--port", "COM5", "--timeout", "100", "--tries", "1"};
    // A scan on the default line finds nothing and exits 2.
    const CliResult asSet = line.run({"scan", "--addresses", "3-4"}, false, shortLine);
    EXPECT_EQ(asSet.status, 2) << asSet.out;

    const CliResult found =
        line.run({"scan", "--addresses", "3-4", "--other-speeds", "--both-framings"}, false, shortLine);
    EXPECT_EQ(found.status, 0) << found.err;
    // Position 0 means the found instrument is the first line of output.
    EXPECT_EQ(found.out.find("address 4: model S482-P"), 0u) << found.out;
    EXPECT_NE(found.out.find("serial 0000012, line 19200 8N1 ASCII\n"), std::string::npos) << found.out;
    // One line only: address 3 gives nothing.
    EXPECT_EQ(countOf(found.out, "\n"), 1) << found.out;
}

TEST(CliLogbook, ListsReadsAndClearsOnlyWithYes)
{
    SimulatedLine line({"--serial", "5150"});
    const CliResult list = line.run({"logbook", "--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("0: Totals\n"), std::string::npos) << list.out;

    // The earlier read names the book "totals" in lower case yet succeeds against the listed
    // "Totals".
    const std::string csv = line.ports.file("totals.csv");
    const CliResult read = line.run({"logbook", "--book", "totals", "--out", csv});
    EXPECT_EQ(read.status, 0) << read.err;
    const std::string text = readFile(csv);
    EXPECT_NE(text.find("5150"), std::string::npos);
    // Every newline in the CSV is part of a CRLF pair, so the file uses CRLF line ends throughout.
    EXPECT_EQ(countOf(text, "\n"), countOf(text, "\r\n"));
    EXPECT_GT(countOf(text, "\r\n"), 3);

    // Clearing by index without --yes is refused with status 2, and the message names the switch
    // that would allow it.
    const CliResult refused = line.run({"logbook", "--clear", "0"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("The selected logbook will be deleted."), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
    ASSERT_EQ(line.run({"logbook", "--book", "0", "--out", csv}).status, 0);
    // Re-reading the same book gives a file of the same size, which shows that the refused clear
    // changed nothing.
    EXPECT_EQ(readFile(csv).size(), text.size()) << "a refused clear left the logbook as it was";

    // The clear accepts the book's name as well as its index.
    const CliResult cleared = line.run({"logbook", "--clear", "Totals", "--yes"});
    EXPECT_EQ(cleared.status, 0) << cleared.err;
    EXPECT_NE(cleared.err.find("The selected logbook has been deleted."), std::string::npos) << cleared.err;
    ASSERT_EQ(line.run({"logbook", "--book", "0", "--out", csv}).status, 0);
    // After the clear, the book reads back with fewer lines than before.
    EXPECT_LT(countOf(readFile(csv), "\r\n"), countOf(text, "\r\n"));

    // An unknown book name exits with 2.
    const CliResult unknown = line.run({"logbook", "--book", "Nothing", "--out", csv});
    EXPECT_EQ(unknown.status, 2);
}

TEST(CliCommand, ACommandNeedsAnAnswerAndReachesTheDevice)
{
    SimulatedLine line({});
    // Without --yes the command is refused, and the empty device.lineCommands in the simulator's
    // dump shows that nothing reached the device.
    const CliResult refused = line.run({"command", "line", "3"});
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(simtest::dumpValue(line.dump(), "device.lineCommands"), "");

    const CliResult sent = line.run({"command", "line", "3", "--yes"});
    EXPECT_EQ(sent.status, 0) << sent.err;
    // With --yes the line number reaches the simulator.
    EXPECT_EQ(simtest::dumpValue(line.dump(), "device.lineCommands"), "3");

    // The device refuses a line it does not have: the window's words, and not a success.
    const CliResult rejected = line.run({"command", "line", "7", "--yes"});
    EXPECT_EQ(rejected.status, 2);
    EXPECT_NE(rejected.err.find("Unable to send command to device."), std::string::npos) << rejected.err;
}

// Progress is for a person watching: drawn on a terminal, never into a pipe, silenced by --quiet.
TEST(CliProgress, DrawnOnlyOnATerminal)
{
    // The second argument of run asks for the CLI to run on a terminal.
    SimulatedLine line({});
    const std::string csv = line.ports.file("book.csv");
    const CliResult terminal = line.run({"logbook", "--book", "0", "--out", csv}, true);
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    // "\033[K" is the ANSI erase-to-end-of-line sequence, and the bracket after it opens the
    // progress bar.
    EXPECT_NE(terminal.err.find("\033[K["), std::string::npos) << terminal.err;
    EXPECT_NE(terminal.err.find("record "), std::string::npos) << terminal.err;

    const CliResult piped = line.run({"logbook", "--book", "0", "--out", csv});
    EXPECT_EQ(piped.status, 0) << piped.err;
    // When stderr is a pipe, no erase sequence appears at all.
    EXPECT_EQ(piped.err.find("\033[K"), std::string::npos) << piped.err;

    // --quiet silences progress even on a terminal.
    const CliResult quiet = line.run({"logbook", "--book", "0", "--out", csv, "--quiet"}, true);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("\033[K"), std::string::npos) << quiet.err;
}

// The read's progress on terminals of several widths: each redraw is one line that leaves the last column free
// (a line that reaches it wraps and leaves a line behind at the next redraw), its counts never pass their
// totals, its bar never shrinks, and it says what it does once.
TEST(CliProgress, EachRedrawFitsTheTerminalCountsWithinItsTotalsAndOnlyGrows)
{
    SimulatedLine line({});
    // Matches "menu N of M" and "parameter N of M", capturing the count and its total.
    const std::regex count("(menu|parameter) ([0-9]+) of ([0-9]+)");
    // A column count of 0 leaves the width unknown, and the checks then assume 80 columns.
    for (const int columns : {0, 40, 80, 132}) {
        clitest::CliRunOptions options;
        options.terminal = true;
        options.terminalColumns = columns;
        const CliResult read = line.run({"read", "--out", line.ports.file("read.kvc")}, options);
        ASSERT_EQ(read.status, 0) << read.err;
        const int width = columns > 0 ? columns : 80;
        int redraws = 0;
        std::size_t lastFill = 0;
        // Each redraw starts with "\r\033[K", four characters, and its text runs up to the next CR
        // or LF.
        for (std::size_t at = read.err.find("\r\033[K"); at != std::string::npos;
             at = read.err.find("\r\033[K", at + 1)) {
            const std::size_t start = at + 4;
            const std::string drawn = read.err.substr(start, read.err.find_first_of("\r\n", start) - start);
            ++redraws;
            // The length must be strictly below the width, so the last column stays free.
            EXPECT_LT(static_cast<int>(drawn.size()), width) << columns << ": " << drawn;
            // No redraw may carry "Currently"; what the read does is said once, outside the
            // redraws.
            EXPECT_EQ(drawn.find("Currently"), std::string::npos) << drawn;
            for (auto m = std::sregex_iterator(drawn.begin(), drawn.end(), count); m != std::sregex_iterator(); ++m)
                EXPECT_LE(std::stoi((*m)[2]), std::stoi((*m)[3])) << columns << ": " << drawn;
            // The bar's fill is its number of '#' characters, and it must never fall from one
            // redraw to the next.
            const std::size_t fill = static_cast<std::size_t>(std::count(drawn.begin(), drawn.end(), '#'));
            EXPECT_GE(fill, lastFill) << columns << ": " << drawn;
            lastFill = fill;
        }
        // More than ten redraws, and a bar that has some fill at the end, show the progress was
        // actually drawn.
        EXPECT_GT(redraws, 10) << columns;
        EXPECT_GT(lastFill, 0u) << columns;
    }
}

// A logbook list the device did not give is a failure, not a device without logbooks.
TEST(CliLogbook, UnansweredListIsAFailure)
{
    // The simulator stays silent on one register, and held records logbook 0 before any call so it
    // can be compared afterwards.
    SimulatedLine line({"--silent-register", "8192"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string held = simtest::dumpValue(line.dump(), "logbook.0");
    const std::string csv = line.ports.file("book.csv");
    const std::vector<std::vector<std::string>> cases = {
        {"logbook", "--list"},
        {"logbook", "--book", "0", "--out", csv},
        {"logbook", "--clear", "0", "--yes"},
    };
    // The list, the read and the clear all need the logbook list first, so each must fail at that
    // point with the same message and status 2.
    for (const auto& args : cases) {
        const CliResult result =
            line.run(args, false, {"--port", "COM5", "--timeout", "100", "--tries", "1"});
        EXPECT_EQ(result.status, 2) << testing::PrintToString(args) << "\n" << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_NE(result.err.find("Unable to read the list of logbooks from the device."), std::string::npos)
            << result.err;
    }
    // The read's CSV holds nothing.
    EXPECT_TRUE(readFile(csv).empty());
    // The clear, which carried --yes, left logbook 0 as it was.
    EXPECT_EQ(simtest::dumpValue(line.dump(), "logbook.0"), held);
}

// --mode is the mode the tool talks in, for a scan of the bus as for a connection.
TEST(CliMode, TheModeAskedForIsTheModeProbed)
{
    SimulatedLine standard({"--model", "S482-P", "--serial", "12"});
    ASSERT_TRUE(standard.sim->started()) << standard.sim->errors();
    // A standard device asked in kv850 mode still identifies, and the output reports the mode that
    // was asked for.
    const CliResult kv850 = standard.run({"identify", "--mode", "kv850"});
    EXPECT_EQ(kv850.status, 0) << kv850.err;
    EXPECT_NE(kv850.out.find("serial: 0000012\n"), std::string::npos) << kv850.out;
    EXPECT_NE(kv850.out.find("mode: kv850\n"), std::string::npos) << kv850.out;

    // A device that answers only the alternative function codes.
    SimulatedLine alternative({"--model", "T735-A", "--options", "ZU", "--set", "ZUMODE=1", "--serial", "35"});
    ASSERT_TRUE(alternative.sim->started()) << alternative.sim->errors();
    const std::vector<std::string> shortLine = {"--port", "COM5", "--timeout", "100", "--tries", "1"};
    // A scan in alternative mode finds the device at address 1.
    const CliResult scan = alternative.run({"scan", "--addresses", "1-2", "--mode", "alternative"}, false, shortLine);
    EXPECT_EQ(scan.status, 0) << scan.err;
    EXPECT_NE(scan.out.find("address 1: model T735-A"), std::string::npos) << scan.out;
    EXPECT_NE(scan.out.find("serial 0000035"), std::string::npos) << scan.out;
}

// A restart succeeds only when the device answers again.
TEST(CliCommand, RestartSucceedsOnlyWhenTheDeviceComesBack)
{
    // silenceMs is how long the simulator stays silent after a restart, and status is the exit
    // status expected from the tool.
    struct Case {
        const char* silenceMs;
        int status;
    };
    // At 0 ms the device answers again at once, so the restart succeeds; 60000 ms far outlasts a
    // 100 ms timeout with one try, so it exits 2.
    for (const Case& c : {Case{"0", 0}, Case{"60000", 2}}) {
        SCOPED_TRACE(std::string("silent for ") + c.silenceMs + " ms after the restart");
        SimulatedLine line({"--serial", "66", "--restart-silence", c.silenceMs});
        ASSERT_TRUE(line.sim->started()) << line.sim->errors();
        const CliResult result =
            line.run({"command", "restart", "--yes"}, false, {"--port", "COM5", "--timeout", "100", "--tries", "1"});
        EXPECT_EQ(result.status, c.status) << result.err;
        // In both cases the restart reached the device exactly once, so the failure comes from the
        // device not coming back and not from a command that was never sent.
        EXPECT_EQ(simtest::dumpValue(line.dump(), "device.restarts"), "1");
    }
}

// A device that never reports the end of a logbook cannot keep the tool reading for ever.
TEST(CliLogbook, ALogbookWithoutEndStopsPastItsAnnouncedRecords)
{
    testsupport::TempDir books;
    // One book with a header and three records; fail=end is the setting under which, as this test
    // expects, the simulator never ends the book.
    std::ofstream(books.file("books.txt")) << "[Endless]\nheader=Date;Time;Total\nfail=end\n"
                                              "2024-05-01;08:00;1\n2024-05-01;09:00;2\n2024-05-01;10:00;3\n";
    SimulatedLine line({"--logbooks", books.file("books.txt")});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const std::string csv = line.ports.file("endless.csv");
    const CliResult result = line.run({"logbook", "--book", "Endless", "--out", csv});
    // Reading stops with status 2 and says that the device did not end the logbook.
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("did not end the logbook"), std::string::npos) << result.err;
    // What was read is kept: the three records and the repeats up to the bound.
    const int lines = countOf(readFile(csv), "\r\n");
    // More than 100 and fewer than 130 CRLF lines: the read went well past the three records yet
    // stopped within a bound.
    EXPECT_GT(lines, 100);
    EXPECT_LT(lines, 130);
}
