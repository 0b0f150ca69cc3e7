// The device's answers to single requests, without a line in between.
#include "RawMaster.h"
#include "definitions/ParameterLine.h"
#include "sim/DeviceModel.h"
#include "sim/ModelLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using simtest::Bytes;
using simtest::readRequest;
using simtest::registersOf;
using simtest::textOf;
using simtest::writeRequest;

namespace {

// A parameter as the simulator takes it from a definition line: through the program's record.
sim::ParameterSpec param(const std::string& name, int address, int size, const std::string& def, int access = 1,
                         int position = 0, bool isText = false, bool isFloat = false)
{
    // Feeds each integer field through std::to_string so every field is a string, as a definition
    // line would hold it.
    const auto n = [](int v) { return std::to_string(v); };
    // The fields run in this order: name, address, size, a fixed "10", default, "fill", access,
    // float flag, position, a fixed "8" and text flag. The spec therefore comes from the program's
    // own parsed record rather than being filled in by hand.
    const auto record = parameterFromLine(
        name, {name, n(address), n(size), "10", def, "fill", n(access), isFloat ? "1" : "0", n(position), "8",
               isText ? "1" : "0"},
        {});
    return sim::parameterSpec(*record);
}

// The options text is used twice: once on its own and once appended to "X12-P-" as the full name.
// With the default "EL-ZU", the text registers at 4615 and 4617 read "X12-P-EL-ZU" and "EL-ZU".
sim::DeviceSetup testSetup(int version = 30700, const std::string& options = "EL-ZU")
{
    sim::DeviceSetup s;
    s.identity = {"X12-P", "X12-P-" + options, options, "X", 12345, 482, version};
    // MFACT1 and MFACT2 have address 0 and share positions 1 and 2 with FREQ1 and FREQ2. The
    // linearization test reaches them only through the FREQ registers and the point number.
    // TOTALCOMP and GRANDTOTAL are given access 0.
    s.parameters = {
        param("ZUMODE", 1200, 1, "0"),
        param("COMADDRESS", 1600, 1, "1"),
        param("COMSPEED", 1601, 1, "3"),
        param("COMPARITY", 1602, 1, "0"),
        param("COMDATABITS", 1603, 1, "0"),
        param("COMMODE", 1605, 1, "1"),
        param("TAG", 1100, 8, "NONE", 1, 0, true),
        param("FLOWK", 1300, 4, "1.5", 1, 0, false, true),
        param("TOTALCOMP", 1000, 8, "0", 0),
        param("GRANDTOTAL", 1008, 8, "0", 0),
        param("TOTALUNIT", 1050, 1, "1"),
        param("FREQ1", 1450, 6, "500", 1, 1),
        param("MFACT1", 0, 3, "1000", 1, 1),
        param("FREQ2", 1453, 6, "0", 1, 2),
        param("MFACT2", 0, 3, "0", 1, 2),
    };
    // Presets override the parameter defaults at setup, so TOTALCOMP starts at 777 and GRANDTOTAL
    // at 888. A factory reset brings back the defaults instead.
    s.presets = {{"TOTALCOMP", "777"}, {"GRANDTOTAL", "888"}};
    s.logbooks = sim::Logbooks::generated();
    // The refusal test writes to 3005, inside this range, and expects exception 6.
    s.writeProtected = {{3000, 3009}};
    // Both silence values are set to distinct numbers so the command test can tell the reset reply
    // from the restart reply.
    s.resetSilenceMs = 1234;
    s.restartSilenceMs = 567;
    return s;
}

struct Fixture : ::testing::Test {
    sim::DeviceModel device;
    // Each test starts on the default setup. A test may call build() again to replace it.
    void SetUp() override { build(testSetup()); }
    void build(const sim::DeviceSetup& setup)
    {
        std::string error;
        // An ASSERT inside a void helper returns only from the helper, so a failed setup is
        // reported but the test body keeps running.
        ASSERT_TRUE(device.setup(setup, error)) << error;
    }
    // ask() returns the whole Reply with its line, silence and shelf flags. answer() keeps only
    // the message bytes.
    sim::Reply ask(const Bytes& m) { return device.handle(m); }
    Bytes answer(const Bytes& m) { return device.handle(m).message; }
    // Looks up "name = value" in the device's dump and returns the rest of that line, or
    // "<missing>" when the name is absent.
    std::string value(const std::string& name)
    {
        const std::string dump = device.dumpText();
        // Searching with a leading newline stops the name from matching the tail of a longer name.
        // The dump's very first line has no newline before it, so the next line checks position 0
        // separately.
        const auto at = dump.find("\n" + name + " = ");
        const auto start = at == std::string::npos ? (dump.rfind(name + " = ", 0) == 0 ? 0 : std::string::npos) : at + 1;
        if (start == std::string::npos) return "<missing>";
        // Skips the name and the three characters " = ".
        const auto from = start + name.size() + 3;
        return dump.substr(from, dump.find('\n', from) - from);
    }
};

using DeviceModelTest = Fixture;

TEST_F(DeviceModelTest, IdentityRegistersAnswerWithTheGivenIdentity)
{
    // Each case reads `count` registers at `start` and expects these exact values.
    struct Case {
        std::uint16_t start;
        std::uint16_t count;
        std::vector<std::uint16_t> registers;
    } cases[] = {
        {160, 1, {482}},
        {162, 2, {0, 30700}},
        {165, 2, {0, 12345}},
        {2, 2, {0, 12345}},
        {173, 1, {1}},
        {4608, 1, {'X'}},
    };
    // A serial of 12345 fits in one word, so both serial copies, at 2 and 165, read {0, 12345}:
    // the high word comes first.
    for (const auto& c : cases) {
        EXPECT_EQ(registersOf(answer(readRequest(1, c.start, c.count))), c.registers) << c.start;
    }
    // A 16-register read covers the whole text. textOf() stops at the first zero byte, so any
    // padding after the text does not count.
    EXPECT_EQ(textOf(answer(readRequest(1, 4615, 16))), "X12-P-EL-ZU");
    EXPECT_EQ(textOf(answer(readRequest(1, 4616, 16))), "X12-P");
    EXPECT_EQ(textOf(answer(readRequest(1, 4617, 16))), "EL-ZU");
    // Texts travel in natural order, first character in the high byte.
    EXPECT_EQ(registersOf(answer(readRequest(1, 4616, 2))), (std::vector<std::uint16_t>{0x5831, 0x322D}));
}

TEST_F(DeviceModelTest, SerialNumberSpansTwoRegistersHighWordFirst)
{
    sim::DeviceSetup setup = testSetup();
    // The high word 0x0012 comes before the low word 0xD687 at both serial addresses.
    setup.identity.serial = 1234567;  // 0x0012D687
    build(setup);
    for (const std::uint16_t start : {2, 165}) {
        EXPECT_EQ(registersOf(answer(readRequest(1, start, 2))), (std::vector<std::uint16_t>{0x0012, 0xD687})) << start;
    }
}

TEST_F(DeviceModelTest, FirmwareWithoutTextsHoldsNoTextRegisters)
{
    // Firmware version 30308 with empty options should have no text registers. Each of those
    // addresses is refused with exception 2, function 0x03 with the high bit set.
    build(testSetup(30308, ""));
    for (const std::uint16_t start : {4608, 4615, 4616, 4617}) {
        EXPECT_EQ(answer(readRequest(1, start, 1)), (Bytes{1, 0x83, 2})) << start;
    }
    // The serial is still served, so only the text block is gone.
    EXPECT_EQ(registersOf(answer(readRequest(1, 165, 2))), (std::vector<std::uint16_t>{0, 12345}));
}

// The codes follow Modbus: 1 for an unknown function, 2 for an address not held, 3 for a bad count
// or value. The refused function code comes back with 0x80 added.
TEST_F(DeviceModelTest, RefusesWithTheRightException)
{
    struct Case {
        const char* what;
        Bytes request;
        Bytes answer;
    } cases[] = {
        {"unknown function", {1, 0x04, 0, 165, 0, 2}, {1, 0x84, 1}},
        {"register not held", readRequest(1, 9999, 1), {1, 0x83, 2}},
        {"read across a hole", readRequest(1, 1100, 5), {1, 0x83, 2}},
        {"no registers", readRequest(1, 165, 0), {1, 0x83, 3}},
        {"too many registers", readRequest(1, 165, 126), {1, 0x83, 3}},
        {"byte count off", {1, 0x10, 0x04, 0x4C, 0, 1, 3, 0, 5, 0}, {1, 0x90, 3}},
        {"write-protected range", writeRequest(1, 3005, {1}), {1, 0x90, 6}},
        {"identity is read-only", writeRequest(1, 165, {0, 1}), {1, 0x90, 2}},
        {"serial for the logbooks is read-only", writeRequest(1, 3, {1}), {1, 0x90, 2}},
        {"unknown command", writeRequest(1, 25, {1}), {1, 0x90, 3}},
        {"line command out of range", writeRequest(1, 269, {5}), {1, 0x90, 3}},
        {"clear totals bad mask", writeRequest(1, 4640, {0x0201}), {1, 0x90, 3}},
    };
    // `what` labels the case that failed.
    for (const auto& c : cases) EXPECT_EQ(answer(c.request), c.answer) << c.what;
    // A request for slave 2 gets no answer at all, not an exception.
    EXPECT_FALSE(ask(readRequest(2, 165, 2)).answer) << "another slave's request";
}

TEST_F(DeviceModelTest, ParametersHoldTheirDefaultsInDeviceOrder)
{
    // The 8-byte text parameter is padded with spaces on the wire.
    EXPECT_EQ(textOf(answer(readRequest(1, 1100, 4))), "NONE    ");
    // The default field is an integer for every kind: "1.5" gives 1.0, as in the program.
    EXPECT_EQ(registersOf(answer(readRequest(1, 1300, 2))), (std::vector<std::uint16_t>{0x3F80, 0x0000}));
    // TOTALUNIT has no preset and reads its default of 1.
    EXPECT_EQ(registersOf(answer(readRequest(1, 1050, 1))), (std::vector<std::uint16_t>{1}));
    // A preset replaces the default; 777 in 8 bytes is four registers.
    EXPECT_EQ(registersOf(answer(readRequest(1, 1000, 4))), (std::vector<std::uint16_t>{0, 0, 0, 777}));
    // The dump shows the text without its padding spaces.
    EXPECT_EQ(value("TAG"), "NONE");
    EXPECT_EQ(value("FLOWK"), "1");

    // The answer to function 16 echoes the start, 0x044C = 1100, and the count, 4.
    EXPECT_EQ(answer(writeRequest(1, 1100, {0x4142, 0x2020, 0x2020, 0x2020})), (Bytes{1, 0x10, 0x04, 0x4C, 0, 4}));
    EXPECT_EQ(value("TAG"), "AB");
}

// FREQn and MFACTn share one 6-byte value. The upper 24 bits hold the factor and the lower 24 bits
// the frequency, for example 0x000064 = 100 and 0x0003E8 = 1000.
TEST_F(DeviceModelTest, PointNumberSelectsTheLinearizationPair)
{
    // Point 2: frequency 1000, factor 100 as the 48-bit number 0x0000640003E8.
    ASSERT_EQ(answer(writeRequest(1, 13, {2})).size(), 6u);
    ASSERT_EQ(answer(writeRequest(1, 1453, {0x0000, 0x6400, 0x03E8})).size(), 6u);
    EXPECT_EQ(value("FREQ2"), "1000");
    EXPECT_EQ(value("MFACT2"), "100");
    // Writing point 2 leaves point 1 unchanged.
    EXPECT_EQ(value("FREQ1"), "500");

    // Point 1 keeps its defaults: factor 1000 above frequency 500, 0x0003E80001F4.
    answer(writeRequest(1, 13, {1}));
    // 0x0003E8 = 1000 is the factor and 0x0001F4 = 500 the frequency.
    EXPECT_EQ(registersOf(answer(readRequest(1, 1450, 3))), (std::vector<std::uint16_t>{0x0003, 0xE800, 0x01F4}));
    // The point register, not the address, decides: FREQ1's address shows point 2 now.
    answer(writeRequest(1, 13, {2}));
    EXPECT_EQ(registersOf(answer(readRequest(1, 1450, 3))), (std::vector<std::uint16_t>{0x0000, 0x6400, 0x03E8}));
}

TEST_F(DeviceModelTest, ZuModeSwitchesToTheAlternativeFunctionCodes)
{
    // Before ZU mode, function 0x6A is refused with exception 1 (0xEA).
    EXPECT_EQ(answer(readRequest(1, 165, 2, 0x6A)), (Bytes{1, 0xEA, 1}));
    // Writing 1 to ZUMODE at 1200 makes 0x6A and 0x6B the only read and write codes, so 0x03 and
    // 0x10 now get exception 1.
    answer(writeRequest(1, 1200, {1}));
    EXPECT_TRUE(device.alternativeCodes());
    EXPECT_EQ(answer(readRequest(1, 165, 2)), (Bytes{1, 0x83, 1}));
    EXPECT_EQ(answer(writeRequest(1, 1050, {2})), (Bytes{1, 0x90, 1}));
    EXPECT_EQ(registersOf(answer(readRequest(1, 165, 2, 0x6A))), (std::vector<std::uint16_t>{0, 12345}));
    // The write through 0x6B echoes 0x04B0 = 1200 and switches back, so 0x03 works again on the
    // next line.
    EXPECT_EQ(answer(writeRequest(1, 1200, {0}, 0x6B)), (Bytes{1, 0x6B, 0x04, 0xB0, 0, 1}));
    EXPECT_EQ(registersOf(answer(readRequest(1, 165, 2))), (std::vector<std::uint16_t>{0, 12345}));

    // Without the ZU option ZUMODE changes nothing.
    build(testSetup(30700, "EL"));
    answer(writeRequest(1, 1200, {1}));
    EXPECT_EQ(registersOf(answer(readRequest(1, 165, 2))), (std::vector<std::uint16_t>{0, 12345}));
}

// Each command reply carries the line change, silence and shelf flags that the caller acts on
// after sending the answer.
TEST_F(DeviceModelTest, CommandsAnswerFirstAndActAfterwards)
{
    // The tag and the slave address are changed first, so the reset has something visible to undo.
    answer(writeRequest(1, 1100, {0x4142, 0x2020, 0x2020, 0x2020}));
    answer(writeRequest(1, 1600, {9}));
    // The value written to register 25 selects the command. This value gives the factory reset,
    // whose reply carries the factory line and the reset silence.
    sim::Reply reset = ask(writeRequest(1, 25, {36845}));
    EXPECT_EQ(reset.message, (Bytes{1, 0x10, 0, 25, 0, 1}));
    EXPECT_TRUE(reset.lineChanges);
    EXPECT_EQ(reset.newLine.text(), sim::factoryLine().text());
    EXPECT_EQ(reset.silenceMs, 1234);
    EXPECT_EQ(value("TAG"), "NONE");
    EXPECT_EQ(value("COMADDRESS"), "1");
    EXPECT_EQ(value("TOTALCOMP"), "0") << "a factory reset restores defaults, not presets";

    // A different value on register 25 restarts the device. A restart keeps the line and uses the
    // restart silence.
    const sim::Reply restart = ask(writeRequest(1, 25, {20829}));
    EXPECT_EQ(restart.silenceMs, 567);
    EXPECT_FALSE(restart.lineChanges);

    // Register 81 enters shelf mode only for a non-zero value.
    EXPECT_TRUE(ask(writeRequest(1, 81, {1})).entersShelfMode);
    EXPECT_FALSE(ask(writeRequest(1, 81, {0})).entersShelfMode);

    // Every value written to 269 is logged in order, including 0. Register 269 refuses 5.
    for (const std::uint16_t v : {3, 0, 4}) answer(writeRequest(1, 269, {v}));
    EXPECT_EQ(value("device.lineCommands"), "3,0,4");
    EXPECT_EQ(value("device.factoryResets"), "1");
    EXPECT_EQ(value("device.restarts"), "1");
}

TEST_F(DeviceModelTest, ClearTotalsClearsWhatTheMaskNames)
{
    // 0x0102 = 258 clears TOTALCOMP but leaves GRANDTOTAL. 0 clears nothing, and 0x01FF = 511 also
    // clears GRANDTOTAL.
    answer(writeRequest(1, 4640, {0x0102}));
    EXPECT_EQ(value("TOTALCOMP"), "0");
    EXPECT_EQ(value("GRANDTOTAL"), "888");
    answer(writeRequest(1, 4640, {0}));
    EXPECT_EQ(value("GRANDTOTAL"), "888");
    answer(writeRequest(1, 4640, {0x01FF}));
    EXPECT_EQ(value("GRANDTOTAL"), "0");
    // Clearing goes by which parameters are totals, not by their names. TOTALUNIT survives the
    // widest mask.
    EXPECT_EQ(value("TOTALUNIT"), "1") << "settings named TOTAL are no totals";
    // Each accepted mask is logged in decimal in write order, including the mask 0 that cleared
    // nothing.
    EXPECT_EQ(value("device.clearedTotals"), "258,0,511");
}

TEST_F(DeviceModelTest, CommunicationWritesChangeTheLineAfterTheAnswer)
{
    struct Case {
        std::uint16_t address;
        std::uint16_t value;
        const char* line;
    } cases[] = {
        {1601, 5, "19200 8N1 rtu address 1"},
        {1601, 4, "9600 8N1 rtu address 1"},
        {1601, 8, "115200 8N1 rtu address 1"},
        {1600, 7, "9600 8N1 rtu address 7"},
        {1605, 2, "9600 8N1 ascii address 1"},
        {1602, 1, "9600 8E1 rtu address 1"},
        {1603, 1, "9600 7N1 rtu address 1"},
    };
    for (const auto& c : cases) {
        // Each case is rebuilt from scratch so that no earlier line change carries over.
        build(testSetup());
        const sim::Reply r = ask(writeRequest(1, c.address, {c.value}));
        ASSERT_EQ(r.message.size(), 6u);
        EXPECT_TRUE(r.lineChanges) << c.address;
        EXPECT_EQ(r.newLine.text(), c.line);
        // The device keeps its old line. The new line only comes with the reply, to be applied
        // after the answer is sent.
        EXPECT_EQ(device.line().text(), "9600 8N1 rtu address 1") << "not before the answer has left";
    }
    build(testSetup());
    // A write of slave address 0 is answered but does not change the line.
    EXPECT_FALSE(ask(writeRequest(1, 1600, {0})).lineChanges) << "address 0 is ignored";
    // TOTALUNIT is not a communication setting, so writing it never changes the line.
    EXPECT_FALSE(ask(writeRequest(1, 1050, {3})).lineChanges);
}

TEST_F(DeviceModelTest, LogbooksWalkRecordsToTheEndMarker)
{
    // Register 8192 holds the number of logbooks, 3 in the generated set. Writing 8193 selects one
    // of them, numbered from 1.
    EXPECT_EQ(registersOf(answer(readRequest(1, 8192, 1))), (std::vector<std::uint16_t>{3}));
    EXPECT_EQ(answer(writeRequest(1, 8193, {1})).size(), 6u);
    EXPECT_EQ(textOf(answer(readRequest(1, 8198, 32))).substr(0, 7), "Events;");
    // Register 8194 holds the selected logbook's record count, 8198 its name text and 8208 its
    // header.
    EXPECT_EQ(registersOf(answer(readRequest(1, 8194, 1))), (std::vector<std::uint16_t>{3}));
    EXPECT_EQ(textOf(answer(readRequest(1, 8208, 32))), "Date;Time;Event");
    // Reading 8220 starts from the first record, and each read of 8221 moves one record on.
    std::vector<std::string> records = {textOf(answer(readRequest(1, 8220, 32)))};
    // The walk stops at the end marker. It is also capped at five further reads, so a missing
    // marker cannot loop forever.
    for (int i = 0; i < 5 && records.back() != "NO RECORD FOUND"; ++i) {
        records.push_back(textOf(answer(readRequest(1, 8221, 32))));
    }
    EXPECT_EQ(records, (std::vector<std::string>{"2024-05-01;08:00:12;Power on", "2024-05-02;14:31:07;Alarm high flow",
                                                 "2024-05-02;14:35:40;Alarm cleared", "NO RECORD FOUND"}));
    // Once the walk has ended, reading 8214 returns the end marker as well.
    EXPECT_EQ(textOf(answer(readRequest(1, 8214, 32))), "NO RECORD FOUND");
    // From the end, 8223 gives the last record and then 8222 gives the one before it.
    EXPECT_EQ(textOf(answer(readRequest(1, 8223, 32))), "2024-05-02;14:35:40;Alarm cleared");
    EXPECT_EQ(textOf(answer(readRequest(1, 8222, 32))), "2024-05-02;14:31:07;Alarm high flow");

    // Register 8224 clears logbooks. It reads 0, and writing 258 empties the selected logbook,
    // whose count then drops to 0.
    EXPECT_EQ(registersOf(answer(readRequest(1, 8224, 1))), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(answer(writeRequest(1, 8224, {258})).size(), 6u);
    EXPECT_EQ(registersOf(answer(readRequest(1, 8194, 1))), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(textOf(answer(readRequest(1, 8220, 32))), "NO RECORD FOUND");
    // 260 is refused with exception 3, and selecting logbook 3 through 8193 is refused as well.
    EXPECT_EQ(answer(writeRequest(1, 8224, {260})), (Bytes{1, 0x90, 3})) << "no fourth logbook";
    EXPECT_EQ(answer(writeRequest(1, 8193, {3})), (Bytes{1, 0x90, 3}));
    EXPECT_EQ(answer(readRequest(1, 8195, 1)), (Bytes{1, 0x83, 2}));
    // The dump line gives the logbook name and the record count left after clearing.
    EXPECT_EQ(value("logbook.1"), "Events;0");

    sim::DeviceSetup noClearing = testSetup();
    noClearing.logbookClearing = false;
    build(noClearing);
    // With clearing turned off, 8224 is not held at all: both reading and writing get exception 2.
    EXPECT_EQ(answer(readRequest(1, 8224, 1)), (Bytes{1, 0x83, 2}));
    EXPECT_EQ(answer(writeRequest(1, 8224, {257})), (Bytes{1, 0x90, 2}));
}

TEST(LogbookFileTest, ReadsNamedLogbooksAndRejectsStrayRecords)
{
    const std::string path = ::testing::TempDir() + "/sim-logbooks.txt";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        // The file has a comment line, a section with a header, a CRLF record, a blank line and a
        // section with no records. The test expects the CR and the blank line to be left out of
        // the records.
        std::fputs("# test logbooks\n[Batches]\nheader=No;Volume\n1;10.5\r\n2;11.0\n\n[Empty]\n", f);
        std::fclose(f);
    }
    std::vector<sim::Logbook> books;
    std::string error;
    ASSERT_TRUE(sim::Logbooks::loadFile(path, books, error)) << error;
    ASSERT_EQ(books.size(), 2u);
    EXPECT_EQ(books[0].name, "Batches");
    EXPECT_EQ(books[0].header, "No;Volume");
    EXPECT_EQ(books[0].records, (std::vector<std::string>{"1;10.5", "2;11.0"}));
    EXPECT_TRUE(books[1].records.empty());

    // A record with no section above it makes the load fail.
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("1;10.5\n", f);
    std::fclose(f);
    EXPECT_FALSE(sim::Logbooks::loadFile(path, books, error));
    std::remove(path.c_str());
}

}  // namespace
