// setwright-cli and the files and terminals around it: where a save goes (links,
// pipes, standard output) and why it failed, input files that are no
// configuration, settings and option names checked before any work, what
// stays behind after a signal, and texts from a device shown, not obeyed.
#include "CliFixture.h"
#include "support/PipeReader.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using clitest::CliResult;
using clitest::errorLogOf;
using clitest::CliRunOptions;
using clitest::SimulatedLine;
using simtest::readFile;

namespace fs = std::filesystem;

using testsupport::namesIn;

using testsupport::has;

namespace {

// A configuration of the S482-P's defaults, made as a user makes one.
std::string newConfiguration(const testsupport::TempDir& dir, const std::string& name = "plant.kvc")
{
    const std::string file = dir.file(name);
    const CliResult made = clitest::runCli({"new", "--model", "S482-P", "--version", "030700", "--out", file});
    // ASSERT_* cannot be used in a function that returns a value, so a failed `new` is only
    // recorded, and the path is returned all the same.
    EXPECT_EQ(made.status, 0) << made.err;
    return file;
}

}  // namespace

TEST(CliFiles, ExportsFollowLinksAndWriteToPipesAndStandardOutput)
{
    testsupport::TempDir dir;
    const std::string plant = newConfiguration(dir);
    dir.write("real/table.csv", "old\r\n");
    // A relative link target resolves against the link's own folder, so this link leads to
    // dir/real/table.csv.
    ASSERT_EQ(::symlink("real/table.csv", dir.file("table.csv").c_str()), 0);
    // The target does not exist yet: the export must create the file the link names rather than
    // fail or replace the link.
    ASSERT_EQ(::symlink("real/fresh.txt", dir.file("fresh.txt").c_str()), 0);

    const CliResult linked = clitest::runCli({"export", plant, "--csv", dir.file("table.csv")});
    EXPECT_EQ(linked.status, 0) << linked.err;
    // The name is still a link after the save, so the tool wrote through it instead of renaming a
    // new file over it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("table.csv"))));
    EXPECT_TRUE(has(dir.read("real/table.csv"), "KFACTTOTAL")) << dir.read("real/table.csv");
    const CliResult dangling = clitest::runCli({"export", plant, "--txt", dir.file("fresh.txt")});
    EXPECT_EQ(dangling.status, 0) << dangling.err;
    EXPECT_TRUE(std::regex_search(dir.read("real/fresh.txt"), std::regex("KFACTTOTAL *\t")));
    // Only the two targets are in real: the dangling link's target was created, and no temporary
    // or backup file stayed beside them.
    EXPECT_EQ(namesIn(dir.file("real")), (std::set<std::string>{"table.csv", "fresh.txt"}));

    // A pipe's reader gets the table; the pipe stays a pipe.
    const std::string pipe = dir.file("pipe.csv");
    // The reader is opened before the export runs, because opening a FIFO for writing waits until
    // the FIFO has a reader.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    testsupport::PipeReader reader(pipe);
    ASSERT_TRUE(reader.opened());
    const CliResult piped = clitest::runCli({"export", plant, "--csv", pipe});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(std::regex_search(reader.read(), std::regex("KFACTTOTAL *;")));
    // is_fifo follows the name, so this shows the save did not put a regular file where the pipe
    // was.
    EXPECT_TRUE(fs::is_fifo(pipe));

    // Devices through links of the test's own: a save that replaced the name replaces only the link.
    ASSERT_EQ(::symlink("/dev/null", dir.file("null.csv").c_str()), 0);
    const CliResult toNull = clitest::runCli({"export", plant, "--csv", dir.file("null.csv")});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    // Still a link that resolves to a character device: the save went into /dev/null and the link
    // was left in place.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("null.csv"))));
    EXPECT_TRUE(fs::is_character_file(dir.file("null.csv")));

    const CliResult toStdout = clitest::runCli({"export", plant, "--csv", "-"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_TRUE(has(toStdout.out, "KFACTTOTAL")) << toStdout.out;
    // Standard output gets the same CRLF line ends as a file would.
    EXPECT_TRUE(has(toStdout.out, "\r\n"));
    // Relative to the test's working directory: "-" selects standard output and is never taken as
    // a file name.
    EXPECT_FALSE(fs::exists("-"));
}

TEST(CliFiles, AFailedSaveSaysWhyAfterTheWindowsWords)
{
    testsupport::TempDir dir;
    const std::string plant = newConfiguration(dir);
    dir.write("folder/kept.kvc", "old\r\n");
    // Every write to /dev/full fails with ENOSPC, which gives the third case its "No space left on
    // device".
    ASSERT_EQ(::symlink("/dev/full", dir.file("full.csv").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        std::string path;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{"new", "--model", "S482-P", "--version", "030700", "--out"}, dir.file("missing/x.kvc"),
         "No such file or directory"},
        {{"new", "--model", "S482-P", "--version", "030700", "--out"}, dir.file("folder"), "Is a directory"},
        {{"export", plant, "--csv"}, dir.file("full.csv"), "No space left on device"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(c.path);
        const CliResult result = clitest::runCli(args);
        EXPECT_EQ(result.status, 2) << c.path;
        // The reason after the path is the system's error text, such as "Is a directory" for a
        // folder given as --out.
        EXPECT_TRUE(has(result.err, "Unable to save configuration.\n" + c.path + ": " + c.reason)) << result.err;
    }
    // The folder given as the output keeps its contents unchanged, and no temporary file is left
    // beside them.
    EXPECT_EQ(dir.read("folder/kept.kvc"), "old\r\n");
    EXPECT_EQ(namesIn(dir.file("folder")), (std::set<std::string>{"kept.kvc"}));
    // The failed saves created nothing: no "missing" folder and no stray file in the test folder.
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"plant.kvc", "folder", "full.csv"}));
    EXPECT_TRUE(fs::is_character_file(dir.file("full.csv")));
}

// Whatever stands under a configuration's name, it is refused at once and nothing is written.
TEST(CliFiles, InputThatIsNoConfigurationIsRefusedAtOnce)
{
    testsupport::TempDir dir;
    const std::string plant = newConfiguration(dir);
    const std::string text = readFile(plant);
    // UTF-16LE: the FF FE mark, then each byte of the ASCII configuration followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) utf16 += std::string{c, '\0'};
    std::string binary;
    // 7919 is odd, so each block of 256 consecutive i gives every byte value exactly once; i = 1
    // gives 7919 % 256 = 239.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);

    dir.write("utf16.kvc", utf16);
    dir.write("binary.kvc", binary);
    // Opening a FIFO for reading waits for a writer, and this one never gets one.
    ASSERT_EQ(::mkfifo(dir.file("pipe.kvc").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder.kvc"));
    // /dev/zero never ends, so a reader that reads to the end would never stop.
    ASSERT_EQ(::symlink("/dev/zero", dir.file("device.kvc").c_str()), 0);
    // The link points to itself, so opening it fails with too many levels of links.
    ASSERT_EQ(::symlink("loop.kvc", dir.file("loop.kvc").c_str()), 0);
    {
        // 100 MB, most of it a hole: the configuration's text, then zeros.
        std::ofstream big(dir.file("big.kvc"), std::ios::binary);
        big << text;
    }
    // The file is extended with zeros to 104,857,600 bytes, with the valid text at its start.
    fs::resize_file(dir.file("big.kvc"), 100u * 1024 * 1024);

    CliRunOptions quick;
    // Each run gets 10000 ms, so the pipe, the zero device and the 100 MB file must be refused,
    // not waited on or read through.
    quick.timeoutMs = 10000;
    for (const char* name : {"utf16.kvc", "binary.kvc", "pipe.kvc", "folder.kvc", "device.kvc", "loop.kvc", "big.kvc"}) {
        const CliResult result = clitest::runCli({"export", dir.file(name), "--csv", dir.file("out.csv")}, quick);
        EXPECT_EQ(result.status, 2) << name << "\n" << result.err;
        // Checked in every round: no case may leave out.csv behind, even a partial one.
        EXPECT_FALSE(fs::exists(dir.file("out.csv"))) << name;
    }
}

TEST(CliFiles, NamesTheUserGaveAreCheckedBeforeAnyWork)
{
    testsupport::TempDir dir;
    // A model's options are its own.
    const CliResult options = clitest::runCli(
        {"new", "--model", "S482-P", "--version", "030700", "--options", "ZZ,QQ", "--out", dir.file("x.kvc")});
    EXPECT_EQ(options.status, 2);
    // All unknown options are named together, and the model's own options follow, here in
    // alphabetical order.
    EXPECT_TRUE(has(options.err, "S482-P has no option ZZ, QQ; its options are EG, EL, TA, TP, ZL.")) << options.err;
    const CliResult oneWrong = clitest::runCli(
        {"new", "--model", "T263-P", "--version", "030900", "--options", "ZP-EL", "--out", dir.file("x.kvc")});
    EXPECT_EQ(oneWrong.status, 2);
    EXPECT_TRUE(has(oneWrong.err, "T263-P has no option EL; its options are ZP.")) << oneWrong.err;
    // Neither refused `new` wrote the file.
    EXPECT_FALSE(fs::exists(dir.file("x.kvc")));

    // A settings file asked for by name, that is not there or not a file.
    fs::create_directory(dir.file("folder.ini"));
    // A missing file and a folder both give exit status 2 and the same message.
    for (const std::string& settings : {dir.file("missing.ini"), dir.file("folder.ini")}) {
        const CliResult result = clitest::runCli({"identify", "--port", "COM5", "--settings", settings});
        EXPECT_EQ(result.status, 2) << settings;
        EXPECT_TRUE(has(result.err, "Unable to read the settings file " + settings)) << result.err;
    }
}

TEST(CliFiles, WriteTakesOnlyMenusTheModelHas)
{
    // The device starts at 2222, not the file's 1000, so a write of menu 13 shows in the dump.
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--set", "KFACTFLOWMTR=2222"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    testsupport::TempDir dir;
    const std::string plant = newConfiguration(dir);

    const CliResult unknown = line.run({"write", plant, "--menus", "13,999", "--yes"});
    // Status 1 for an unknown menu, and the value stays 2222 below: the valid menu 13 is not
    // written either.
    EXPECT_EQ(unknown.status, 1) << unknown.err;
    EXPECT_TRUE(has(unknown.err, "S482-P has no menu 999; its menus are 10 (Runtime), 11 (Total), 12 (Flow Rate), "
                                 "13 (Flowmeter), ")) << unknown.err;
    EXPECT_EQ(simtest::dumpValue(line.dump(), "KFACTFLOWMTR"), "2222");

    // The menus the help text's example names.
    const CliResult known = line.run({"write", plant, "--menus", "13,15", "--yes"});
    EXPECT_EQ(known.status, 0) << known.err;
    // With 13 and 15 both known, the file's value 1000 reaches the device.
    EXPECT_EQ(simtest::dumpValue(line.dump(), "KFACTFLOWMTR"), "1000");
    EXPECT_TRUE(has(clitest::runCli({"help", "write"}).out, "e.g. 13,15"));
}

TEST(CliFiles, ALogbookGoesWhereItCanBeSavedAndNowhereElse)
{
    SimulatedLine line({"--serial", "5150"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const CliResult missing = line.run({"logbook", "--book", "0", "--out", line.ports.file("missing/totals.csv")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(has(missing.err, "missing/totals.csv: No such file or directory")) << missing.err;
    // A request count of zero proves the output path was checked before the device was asked
    // anything.
    EXPECT_EQ(simtest::dumpValue(line.dump(), "device.requests"), "0") << "checked before the device was asked";

    // With "-", the readout goes to stdout and the summary line goes to stderr.
    const CliResult toStdout = line.run({"logbook", "--book", "0", "--out", "-"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_TRUE(has(toStdout.out, "Readout of Totals for s/n 0005150")) << toStdout.out;
    EXPECT_TRUE(has(toStdout.out, "End of readout: "));
    // Five records and the device's end-of-logbook line: five are told.
    EXPECT_TRUE(has(toStdout.err, "Readout ended: 5 records, saved to standard output")) << toStdout.err;
}

// A device's texts may hold anything: on the terminal they are shown, never obeyed.
TEST(CliFiles, TextsFromTheDeviceReachTheTerminalEscaped)
{
    testsupport::TempDir books;
    // The logbook's name carries ESC [31m and a BEL byte.
    std::ofstream(books.file("books.txt")) << "[Tot\033[31m\007als]\nheader=Date;Total\n2024-05-01;1\n";
    SimulatedLine line({"--logbooks", books.file("books.txt"), "--model-text", "S482\033[2J"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();

    const CliResult list = line.run({"logbook", "--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // The terminal shows ESC as \x1B and BEL as \x07, with upper-case hex digits.
    EXPECT_EQ(list.out, "0: Tot\\x1B[31m\\x07als\n");
    const CliResult read = line.run({"logbook", "--book", "0", "--out", line.ports.file("book.csv")});
    EXPECT_EQ(read.status, 0) << read.err;
    // Escaping applies only to what the terminal gets; the saved CSV holds the device's bytes
    // unchanged.
    EXPECT_TRUE(has(readFile(line.ports.file("book.csv")), "Tot\033[31m\007als")) << "the file keeps the bytes";

    const CliResult scan = line.run({"scan", "--addresses", "1"});
    EXPECT_EQ(scan.status, 0) << scan.err;
    EXPECT_TRUE(has(scan.out, "model S482\\x1B[2J")) << scan.out;
    // No raw ESC reaches stdout or stderr in any of the three runs.
    for (const CliResult* result : {&list, &read, &scan}) {
        EXPECT_FALSE(has(result->out, "\033")) << result->out;
        EXPECT_FALSE(has(result->err, "\033")) << result->err;
    }
}

// Interrupted (Ctrl+C) or told to stop, the tool takes its private ports folder with it.
TEST(CliFiles, ASignalLeavesNoPortsFolderBehind)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        // Each signal gets a fresh simulator and fresh folders, so one round leaves nothing for
        // the next round to find.
        SimulatedLine line({"--response-delay", "20"});
        ASSERT_TRUE(line.sim->started()) << line.sim->errors();
        testsupport::TempDir temporary;
        testsupport::TempDir noPorts;
        CliRunOptions options;
        // No COM number leads to the device, so the tool makes a ports folder of its own for it.
        options.environment = {"TMPDIR=" + temporary.path(), "SETWRIGHT_PORTS_DIR=" + noPorts.path(),
                               "SETWRIGHT_PORTS_FOLDER_ONLY=1"};
        // The signal is sent once the verbose trace shows the first request, that is, while the
        // tool is working on the device.
        options.whenErrHolds = " S= ";
        std::set<std::string> whileRunning;
        options.then = [&](pid_t tool) {
            // The folder's contents are recorded before the signal, which proves the ports folder
            // existed while the tool ran.
            whileRunning = namesIn(temporary.path());
            ::kill(tool, signal);
        };
        const CliResult result =
            clitest::runCli({"read", "--out", line.ports.file("x.kvc"), "--verbose", "--port", line.sim->port(),
                             "--settings", line.ports.file("no-settings.ini")},
                            options);
        // The tool ends by the signal it was sent, not by an exit status, and still removes its
        // folder first.
        EXPECT_EQ(result.signal, signal) << result.err;
        ASSERT_EQ(whileRunning.size(), 1u);
        EXPECT_EQ(whileRunning.begin()->rfind("setwright-cli-ports-", 0), 0u);
        EXPECT_TRUE(namesIn(temporary.path()).empty());
    }
}

// A device that dies or freezes half-way through a read: the parameters it left
// unanswered are in an error log that names the tool's version, and the exit is 3.
TEST(CliFiles, ADeviceLostMidTransferEndsWithThreeAndAnErrorLog)
{
    for (const int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(strsignal(signal));
        SimulatedLine line({"--model", "S482-P", "--version", "030700"});
        ASSERT_TRUE(line.sim->started()) << line.sim->errors();
        CliRunOptions options;
        // Half-way through the read: the request for the totalizer's K-factor (register 1052).
        options.whenErrHolds = " S= 01 03 04 1C";
        // The simulator's pid is copied into the callback; the tool's pid passed to the callback
        // is not used.
        const pid_t device = line.sim->pid();
        options.then = [device, signal](pid_t) { ::kill(device, signal); };
        const CliResult result = line.run({"read", "--out", line.ports.file("x.kvc"), "--verbose"}, options,
                                          {"--port", "COM5", "--timeout", "30", "--tries", "1"});
        // A stopped simulator is resumed, so it is not left frozen once this round ends.
        if (signal == SIGSTOP) ::kill(device, SIGCONT);
        EXPECT_EQ(result.status, 3) << result.err;
        const std::string log = errorLogOf(result.err);
        ASSERT_FALSE(log.empty()) << result.err;
        const std::string logged = readFile(log);
        EXPECT_TRUE(has(logged, "Tool Version: Version: 4.2\r\n")) << logged;
        EXPECT_TRUE(has(logged, ", Error: ")) << logged;
        // The non-throwing overload: a log that cannot be removed does not end the test.
        std::error_code ignored;
        fs::remove(log, ignored);
    }
}

TEST(CliFiles, ASecondToolOnABusyPortIsRefused)
{
    // A 100 ms delay on each answer keeps the first tool on the port while the second one starts.
    SimulatedLine line({"--response-delay", "100"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    CliRunOptions options;
    options.whenErrHolds = " S= ";
    CliResult second;
    // The second tool runs from inside the callback, so the first still holds the port.
    options.then = [&](pid_t) { second = line.run({"identify"}); };
    const CliResult first = line.run({"logbook", "--list", "--verbose"}, options);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_TRUE(has(second.err, "Unable to open COM5")) << second.err;
    // The refused tool prints nothing on stdout.
    EXPECT_TRUE(second.out.empty());
}

TEST(CliFiles, ClearingAnyOtherTotalWritesZero)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700"});
    ASSERT_TRUE(line.sim->started()) << line.sim->errors();
    const CliResult result = line.run({"command", "clear-total", "TOTAL", "--yes"});
    EXPECT_EQ(result.status, 0) << result.err;
    // After TOTAL is cleared, the simulator's record of cleared totals reads 0.
    EXPECT_EQ(simtest::dumpValue(line.dump(), "device.clearedTotals"), "0");
}

TEST(CliFiles, AfterTwoDashesAFileNamedLikeAnOptionIsAFile)
{
    testsupport::TempDir dir;
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "030700", "--out", dir.file("-x.kvc")}).status, 0);
    CliRunOptions options;
    // The run starts in the test folder, so "-x.kvc" and "x.csv" name files there.
    options.workingDirectory = dir.path();
    const CliResult refused = clitest::runCli({"export", "--csv", "x.csv", "-x.kvc"}, options);
    // Without "--", a word starting with '-' is taken as an option, so the run stops with status
    // 1.
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_TRUE(refused.err.find("unknown option -x.kvc") != std::string::npos) << refused.err;
    // After "--", the same word is a file name, and the export succeeds.
    const CliResult exported = clitest::runCli({"export", "--csv", "x.csv", "--", "-x.kvc"}, options);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("x.csv")));
}
