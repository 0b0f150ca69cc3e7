// The simulator as a process on its pseudo-terminal, driven with raw frames:
// line matching, line changes, commands, logbooks, faults and timing.
#include "RawMaster.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

using simtest::ascii;
using simtest::asciiMessage;
using simtest::Bytes;
using simtest::RawMaster;
using simtest::readRequest;
using simtest::registersOf;
using simtest::rtu;
using simtest::rtuMessage;
using simtest::SimProcess;
using simtest::textOf;
using simtest::writeRequest;

namespace {

// A steady clock, so that the measured silences and delays are not moved by changes to the wall
// clock.
long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Every simulator in this file gets the same model, firmware and shipped library after the test's
// own arguments.
std::vector<std::string> withLibrary(std::vector<std::string> args)
{
    args.insert(args.end(), {"--model", "S482-P", "--version", "030700", "--library", simtest::shippedLibrary()});
    return args;
}

// Registers 165 and 166 for --serial 12345: high word 0, low word 12345.
const std::vector<std::uint16_t> kSerial = {0, 12345};

TEST(SimulatorProcessTest, ServesOnItsLinkSurvivesReopeningAndCleansUp)
{
    testsupport::TempDir dir;
    const std::string link = dir.file("ports/COM9");
    const std::string dump = dir.file("dump.txt");
    SimProcess sim(withLibrary({"--serial", "12345", "--link", link, "--dump", dump}));
    ASSERT_TRUE(sim.started()) << sim.errors();
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.port());

    RawMaster master;
    // The master opens and closes the link three times, so the simulator has to keep serving after
    // each close. The dump at 253 counts exactly those three requests.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(master.open(link));
        EXPECT_EQ(registersOf(rtuMessage(master.transact(rtu(readRequest(1, 165, 2))))), kSerial) << round;
        master.close();
    }
    const std::string before = sim.dump(dump);
    EXPECT_EQ(simtest::dumpValue(before, "device.requests"), "3");
    EXPECT_EQ(simtest::dumpValue(before, "SERIALNO"), "12345");
    EXPECT_EQ(simtest::dumpValue(before, "COMSPEED"), "3");
    // A clean stop returns 0 and takes the link away with it.
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link)) << "the link goes with the simulator";
}

TEST(SimulatorProcessTest, AnswersOnlyWhatAMatchingLineWouldCarry)
{
    // The device's line is 19200 8N1 RTU, address 1; --verbose makes it report why it ignored a
    // frame.
    SimProcess sim(withLibrary({"--serial", "12345", "--speed", "19200", "--verbose"}));
    ASSERT_TRUE(sim.started()) << sim.errors();
    struct Case {
        const char* what;
        int speed;
        int stopBits;
        Bytes frame;
        bool answered;
    } cases[] = {
        {"matching line", 19200, 1, rtu(readRequest(1, 165, 2)), true},
        {"other speed", 9600, 1, rtu(readRequest(1, 165, 2)), false},
        {"two stop bits", 19200, 2, rtu(readRequest(1, 165, 2)), false},
        {"another slave", 19200, 1, rtu(readRequest(2, 165, 2)), false},
        {"ASCII on an RTU device", 19200, 1, ascii(readRequest(1, 165, 2)), false},
        {"bad CRC", 19200, 1, [] { Bytes f = rtu(readRequest(1, 165, 2)); f[3] ^= 0x10; return f; }(), false},
        {"matching again", 19200, 1, rtu(readRequest(1, 165, 2)), true},
    };
    RawMaster master;
    ASSERT_TRUE(master.open(sim.port()));
    for (const auto& c : cases) {
        // Each case first sets the master's line, so a mismatch in speed or stop bits reaches the
        // device as garbled bytes.
        ASSERT_TRUE(master.setLine(c.speed, c.stopBits));
        // Cases expected to stay silent wait only 250 ms, which keeps the test short.
        const Bytes answer = master.transact(c.frame, c.answered ? 1000 : 250);
        EXPECT_EQ(!answer.empty(), c.answered) << c.what;
        if (c.answered) {
            EXPECT_EQ(registersOf(rtuMessage(answer)), kSerial) << c.what;
        }
    }
    // The 9600 case must show up in the verbose output as garbled at that speed.
    EXPECT_NE(sim.errors().find("garbled: port at 9600"), std::string::npos) << sim.errors();
}

TEST(SimulatorProcessTest, CommunicationWritesMoveTheDevicesLine)
{
    testsupport::TempDir dir;
    const std::string dump = dir.file("dump.txt");
    SimProcess sim(withLibrary({"--serial", "12345", "--dump", dump}));
    ASSERT_TRUE(sim.started()) << sim.errors();
    RawMaster master;
    ASSERT_TRUE(master.open(sim.port()));

    // COMSPEED (1601) = 5: the answer still comes at 9600, the next request needs 19200.
    EXPECT_EQ(rtuMessage(master.transact(rtu(writeRequest(1, 1601, {5})))), (Bytes{1, 0x10, 0x06, 0x41, 0, 1}));
    // The next request at the old 9600 gets no answer.
    EXPECT_TRUE(master.transact(rtu(readRequest(1, 165, 2)), 250).empty());
    master.setLine(19200, 1);
    EXPECT_EQ(registersOf(rtuMessage(master.transact(rtu(readRequest(1, 165, 2))))), kSerial);

    // COMMODE (1605) = 2: ASCII from the next request on.
    EXPECT_FALSE(rtuMessage(master.transact(rtu(writeRequest(1, 1605, {2})))).empty());
    // After the mode change an RTU frame goes unanswered and only ASCII is heard.
    EXPECT_TRUE(master.transact(rtu(readRequest(1, 165, 2)), 250).empty());
    EXPECT_EQ(registersOf(asciiMessage(master.transact(ascii(readRequest(1, 165, 2))))), kSerial);

    // COMADDRESS (1600) = 7.
    EXPECT_FALSE(asciiMessage(master.transact(ascii(writeRequest(1, 1600, {7})))).empty());
    // Address 1 no longer answers once COMADDRESS is 7.
    EXPECT_TRUE(master.transact(ascii(readRequest(1, 165, 2)), 250).empty());
    EXPECT_EQ(registersOf(asciiMessage(master.transact(ascii(readRequest(7, 165, 2))))), kSerial);

    const std::string d = sim.dump(dump);
    EXPECT_EQ(simtest::dumpValue(d, "device.speed"), "19200");
    EXPECT_EQ(simtest::dumpValue(d, "device.protocol"), "ascii");
    EXPECT_EQ(simtest::dumpValue(d, "COMADDRESS"), "7");
}

// Polls with a request until the device answers; returns the milliseconds it took, -1 if it never did.
long long msUntilAnswered(RawMaster& master, const Bytes& frame, int limitMs)
{
    // Each unanswered try waits up to 100 ms, so the time returned includes up to one such wait
    // beyond the real silence.
    const long long start = nowMs();
    while (nowMs() - start < limitMs) {
        if (!master.transact(frame, 100).empty()) return nowMs() - start;
    }
    return -1;
}

TEST(SimulatorProcessTest, FactoryResetAndRestartGoSilentThenAnswer)
{
    SimProcess sim(withLibrary({"--serial", "12345", "--speed", "19200", "--protocol", "ascii", "--address", "5",
                                "--reset-silence", "600", "--restart-silence", "400"}));
    ASSERT_TRUE(sim.started()) << sim.errors();
    RawMaster master;
    ASSERT_TRUE(master.open(sim.port(), 19200));

    // The answer echoes slave 5, function 0x10, start 25 and count 1. It comes on the old ASCII
    // line at 19200, before the device goes back to the factory line.
    EXPECT_EQ(asciiMessage(master.transact(ascii(writeRequest(5, 25, {36845})))), (Bytes{5, 0x10, 0, 25, 0, 1}));
    // Back to the factory line: 9600 8N1, RTU, address 1, after a silence.
    master.setLine(9600, 1);
    const long long resetQuiet = msUntilAnswered(master, rtu(readRequest(1, 165, 2)), 5000);
    // The lower bound of 450 sits 150 ms under the 600 ms --reset-silence. The answer's transfer
    // and the polling overlap the silence, so this leaves room for them.
    EXPECT_GE(resetQuiet, 450);

    // A second value in register 25 starts the silence bounded by --restart-silence 400. The upper
    // bound of 3000 shows the device does come back.
    EXPECT_FALSE(rtuMessage(master.transact(rtu(writeRequest(1, 25, {20829})))).empty());
    const long long restartQuiet = msUntilAnswered(master, rtu(readRequest(1, 165, 2)), 5000);
    EXPECT_GE(restartQuiet, 250);
    EXPECT_LT(restartQuiet, 3000);
}

TEST(SimulatorProcessTest, DeviceCommandsLandInTheDump)
{
    testsupport::TempDir dir;
    const std::string dump = dir.file("dump.txt");
    // The two presets let the dump show which totals a command clears: TOTALCOMP drops to 0 while
    // GRANDTOTAL keeps 9000.
    SimProcess sim(withLibrary({"--serial", "12345", "--dump", dump, "--set", "TOTALCOMP=5000", "--set",
                                "GRANDTOTAL=9000"}));
    ASSERT_TRUE(sim.started()) << sim.errors();
    RawMaster master;
    ASSERT_TRUE(master.open(sim.port()));
    auto ok = [&](const Bytes& m) { return !rtuMessage(master.transact(rtu(m))).empty(); };

    EXPECT_TRUE(ok(writeRequest(1, 269, {3})));
    EXPECT_TRUE(ok(writeRequest(1, 4640, {258})));
    // FREQ2 (1456) with the point number 2 in register 13.
    EXPECT_TRUE(ok(writeRequest(1, 13, {2})));
    // The last of the three registers, 0x03E8, is 1000, the FREQ2 the dump shows later. FREQ1
    // staying 0 shows the write went to point 2 only.
    EXPECT_TRUE(ok(writeRequest(1, 1456, {0x0000, 0x6400, 0x03E8})));
    EXPECT_EQ(registersOf(rtuMessage(master.transact(rtu(readRequest(1, 1450, 3))))),
              (std::vector<std::uint16_t>{0x0000, 0x6400, 0x03E8}))
        << "any pair address shows the selected point";

    std::string d = sim.dump(dump);
    // The dump counts three of the writes above as line commands.
    EXPECT_EQ(simtest::dumpValue(d, "device.lineCommands"), "3");
    EXPECT_EQ(simtest::dumpValue(d, "TOTALCOMP"), "0");
    EXPECT_EQ(simtest::dumpValue(d, "GRANDTOTAL"), "9000");
    EXPECT_EQ(simtest::dumpValue(d, "FREQ2"), "1000");
    EXPECT_EQ(simtest::dumpValue(d, "MFACT2"), "100");
    EXPECT_EQ(simtest::dumpValue(d, "FREQ1"), "0");

    // Shelf mode: the write is answered, then nothing more.
    EXPECT_TRUE(ok(writeRequest(1, 81, {1})));
    // After the shelf-mode write, even a plain read stays unanswered.
    EXPECT_TRUE(master.transact(rtu(readRequest(1, 165, 2)), 300).empty());
    EXPECT_EQ(simtest::dumpValue(sim.dump(dump), "device.shelfMode"), "1");
}

TEST(SimulatorProcessTest, LogbooksFromAFileReadAndClear)
{
    testsupport::TempDir dir;
    // Each [section] is one logbook. Batches has a header line and two records; Alarms is empty.
    const std::string books = dir.write("books.txt", "[Batches]\nheader=No;Volume\n1;10.5\n2;11.0\n[Alarms]\n");
    SimProcess sim(withLibrary({"--logbooks", books}));
    ASSERT_TRUE(sim.started()) << sim.errors();
    RawMaster master;
    ASSERT_TRUE(master.open(sim.port()));
    auto read = [&](std::uint16_t start, std::uint16_t count) {
        return rtuMessage(master.transact(rtu(readRequest(1, start, count))));
    };

    // Register 8192 holds the number of logbooks, 2 here.
    EXPECT_EQ(registersOf(read(8192, 1)), (std::vector<std::uint16_t>{2}));
    std::vector<std::string> names;
    for (std::uint16_t i = 0; i < 2; ++i) {
        // Writing an index to 8193 selects a logbook, whose name starts the text at 8198 before
        // the first ';'.
        ASSERT_FALSE(rtuMessage(master.transact(rtu(writeRequest(1, 8193, {i})))).empty());
        const std::string name = textOf(read(8198, 32));
        names.push_back(name.substr(0, name.find(';')));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Batches", "Alarms"}));

    master.transact(rtu(writeRequest(1, 8193, {0})));
    // With Batches selected again, 8194 gives its record count and 8208 its header.
    EXPECT_EQ(registersOf(read(8194, 1)), (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(textOf(read(8208, 32)), "No;Volume");
    // 8220 reads the first record and each read of 8221 the one after. A third read finds none and
    // gives the text "NO RECORD FOUND".
    EXPECT_EQ(textOf(read(8220, 32)), "1;10.5");
    EXPECT_EQ(textOf(read(8221, 64)), "2;11.0");
    EXPECT_EQ(textOf(read(8221, 32)), "NO RECORD FOUND");

    // The clearing write leaves the selected logbook with no records.
    EXPECT_FALSE(rtuMessage(master.transact(rtu(writeRequest(1, 8224, {257})))).empty());
    EXPECT_EQ(registersOf(read(8194, 1)), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(textOf(read(8220, 32)), "NO RECORD FOUND");
}

TEST(SimulatorProcessTest, InjectedFaultsHitTheRightAnswers)
{
    enum Seen { Good, None, BadChecksum, OtherSlave };
    struct Case {
        std::vector<std::string> args;
        std::vector<Seen> seen;
    } cases[] = {
        {{"--drop-every", "2"}, {Good, None, Good, None}},
        {{"--corrupt-every", "2"}, {Good, BadChecksum, Good, BadChecksum}},
        {{"--foreign-slave-every", "3"}, {Good, Good, OtherSlave, Good}},
        {{"--silent-after", "2"}, {Good, Good, None, None}},
    };
    for (const auto& c : cases) {
        // A fresh process per case, so the fault counters start at the first request.
        SimProcess sim(withLibrary(c.args));
        ASSERT_TRUE(sim.started()) << sim.errors();
        RawMaster master;
        ASSERT_TRUE(master.open(sim.port()));
        std::vector<Seen> seen;
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            const Bytes answer = master.transact(rtu(readRequest(1, 165, 2)), 300);
            const Bytes m = rtuMessage(answer);
            // No bytes means None, a failing CRC means BadChecksum, and a sound answer from an
            // address other than 1 means OtherSlave.
            seen.push_back(answer.empty() ? None : m.empty() ? BadChecksum : m[0] != 1 ? OtherSlave : Good);
        }
        EXPECT_EQ(seen, c.seen) << c.args[0];
    }

    // --idle-garbage makes the device send bytes while nobody asks.
    SimProcess noisy(withLibrary({"--idle-garbage", "50"}));
    ASSERT_TRUE(noisy.started()) << noisy.errors();
    RawMaster master;
    ASSERT_TRUE(master.open(noisy.port()));
    EXPECT_FALSE(master.listen(1000).empty()) << "noise while idle";
}

TEST(SimulatorProcessTest, DelaysAnswersByTheWireTimeAndTheResponseDelay)
{
    // A 64-register logbook text at 2400 bit/s: 133 bytes of 10 bits, 554 ms on the wire.
    // A 120-register write at 9600 bit/s: 249 bytes, 260 ms before the device has heard it;
    // its refusal (5 bytes) follows after the 4 ms gap.
    const std::vector<std::uint16_t> manyRegisters(120, 0);
    struct Case {
        std::vector<std::string> args;
        Bytes request;
        int speed;
        std::size_t answerBytes;
        long long atLeastMs;
    } cases[] = {
        {{"--speed", "2400", "--emulate-baud"}, rtu(readRequest(1, 8208, 64)), 2400, 133, 540},
        {{"--speed", "2400", "--response-delay", "300"}, rtu(readRequest(1, 8208, 64)), 2400, 133, 300},
        {{"--speed", "9600", "--emulate-baud"}, rtu(writeRequest(1, 60000, manyRegisters)), 9600, 5, 265},
    };
    for (const auto& c : cases) {
        SimProcess sim(withLibrary(c.args));
        ASSERT_TRUE(sim.started()) << sim.errors();
        RawMaster master;
        ASSERT_TRUE(master.open(sim.port(), c.speed));
        const long long start = nowMs();
        const Bytes answer = master.transact(c.request, 3000, 20);
        const long long took = nowMs() - start;
        // args[1] names the speed in the message and args[2] the timing option.
        EXPECT_EQ(answer.size(), c.answerBytes) << c.args[1];
        EXPECT_GE(took, c.atLeastMs) << c.args[2];
    }
}

// Instruments that take fewer registers than a frame carries refuse longer
// requests with exception 3; a register that breaks every request touching it
// leaves requests beside it alone.
TEST(SimulatorProcessTest, RefusesLongRequestsAndKeepsQuietOverACoveredRegister)
{
    // Nine registers, one more than --max-registers 8 allows.
    const std::vector<std::uint16_t> nine(9, 0x2020);
    struct Case {
        std::vector<std::string> args;
        Bytes request;
        Bytes answerStart;  // address, function and the first data byte; empty: no answer
    } cases[] = {
        {{"--max-registers", "8"}, readRequest(1, 8208, 9), {1, 0x83, 3}},
        {{"--max-registers", "8"}, readRequest(1, 8208, 8), {1, 0x03, 16}},
        {{"--max-registers", "8"}, writeRequest(1, 4640, nine), {1, 0x90, 3}},
        {{"--silent-covering", "8210"}, readRequest(1, 8208, 4), {}},
        {{"--silent-covering", "8210"}, readRequest(1, 8208, 2), {1, 0x03, 4}},
    };
    for (const auto& c : cases) {
        SimProcess sim(withLibrary(c.args));
        ASSERT_TRUE(sim.started()) << sim.errors();
        RawMaster master;
        ASSERT_TRUE(master.open(sim.port()));
        const Bytes message = rtuMessage(master.transact(rtu(c.request), 300));
        // At most three bytes are taken, so a silent device gives an empty start.
        const Bytes start(message.begin(), message.begin() + static_cast<long>(std::min<std::size_t>(3, message.size())));
        EXPECT_EQ(start, c.answerStart) << c.args[0] << " " << c.args[1] << " request of " << c.request.size() << " bytes";
    }
}

}  // namespace

// A definition line with a size no device holds ends the simulator with the
// file's name and line, not with an exception from allocating it.
TEST(SimulatorProcessTest, ADefinitionLineBeyondTheWireIsRefusedByFileAndLine)
{
    testsupport::TempDir library;
    // A library of one model: an empty list section, a labels file and a definition whose HUGE
    // line declares a size of 2147483647.
    library.write("cfg/lists.ini", "[LISTS]\n");
    library.write("cfg/dev/lbl/X100-P_030500_lbls.cfg", ";no labels\n");
    const std::string file = library.write("cfg/dev/X100-P_030500.cfg",
                                           "ID=X100-P;\n10=General\nHUGE=Huge,1100,2147483647,10,0,fill,1,0,0,1\n");
    SimProcess sim({"--model", "X100-P", "--version", "030500", "--library", library.path()}, 3000);
    EXPECT_FALSE(sim.started());
    EXPECT_NE(sim.errors().find("X100-P_030500.cfg line 3: HUGE: size 2147483647 is outside 0..246 bytes."),
              std::string::npos)
        << sim.errors();
    // No sign of the allocator's length_error may reach the output.
    EXPECT_EQ(sim.errors().find("length_error"), std::string::npos) << sim.errors();
    EXPECT_NE(sim.stop(), 0);
}
