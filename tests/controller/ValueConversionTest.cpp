// Parameter values to registers and back, against the simulated instrument:
// odd sizes, the temperature's sign, linearization pairs, texts, and what a
// failed read leaves behind.
#include "ModelFixtures.h"
#include "SimulatedDevice.h"

#include "modbus/DeviceRegisters.h"
#include "modbus/Modthread.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace controllertest;

namespace {

// An S482-P: K-factor 0x123456 at 1052 (4 bytes), device errors 0xFF38 at
// 1014, the linearization table at 1450 + 3 * point.
const std::vector<std::string> kS482 = {"--model", "S482-P", "--version", "030700", "--serial", "555",
                                        "--set", "KFACTTOTAL=1193046", "--set", "ERRORS=65336"};
// A T263-P keeps a 16-byte header text at 1257.
const std::vector<std::string> kT263 = {"--model", "T263-P", "--version", "030900", "--serial", "556"};

// Only the address, size, menu and position vary. The name is set afterwards because the
// constructor takes the caption. The name still matters: ERRORS, RUNTIMETEMP, ZUMODE and the FREQ
// and MFACT names each change how the controller treats the value.
Parameter number(const std::string& name, int address, int size, int menu = 0, int position = 0)
{
    Parameter p("Caption of " + name, address, size, menu, 0, {}, 1, false, position, 7, false, "");
    p.setName(name);
    return p;
}

// Unlike number, this is fixed to menu 15 at position 0. It passes the size where number passes 7,
// and true where number passes false.
Parameter text(const std::string& name, int address, int size)
{
    Parameter p("Caption of " + name, address, size, 15, 0, {}, 1, false, 0, size, true, "");
    p.setName(name);
    return p;
}

// The registers' characters in the order the device keeps them.
std::string deviceCharacters(modbus::TModThread& master, int address, int size)
{
    // The 16-byte buffer limits size to 16. The bytes arrive in the reverse order of the text, so
    // reversing them puts the text front first. A failed read is only an EXPECT failure, and the
    // zeroed buffer's characters are returned.
    std::uint8_t buffer[16] = {};
    EXPECT_EQ(master.ReadRegisters(buffer, 1, size, static_cast<std::uint16_t>(address)), modbus::TransactionOk);
    std::string characters(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    std::reverse(characters.begin(), characters.end());
    return characters;
}

class ValueConversion : public ::testing::Test {
protected:
    // Each test of this fixture starts an S482-P holding KFACTTOTAL 1193046 (0x123456) and ERRORS
    // 65336 (0xFF38).
    void SetUp() override
    {
        ASSERT_TRUE(bench.startDevice(kS482).started());
        bench.openPort();
    }
    DataController& controller() { return bench.controller; }
    SimulatedBench bench;
};

}  // namespace

TEST_F(ValueConversion, NumbersOfEverySizeAndTheTemperatureSign)
{
    struct Case {
        const char* name;
        int address, size;
        std::int64_t expected;
    };
    // THREEBYTES reads KFACTTOTAL's two registers. 0x00123456 without its zero top byte is still
    // 0x123456. ERRORS and RUNTIMETEMP read the same 0xFF38, and only the temperature's name
    // sign-extends it, to 0xFFFFFF38 (4294967096 as an int64).
    const Case cases[] = {
        {"KFACTTOTAL", 1052, 4, 0x123456},
        // Three bytes cover two registers; the first one's high byte is padding.
        {"THREEBYTES", 1052, 3, 0x123456},
        {"KFACTTOTALDEC", 1054, 1, 3},
        {"ERRORS", 1014, 2, 0xFF38},
        // The device's signed 16-bit temperature: -200 in the low 32 bits, nothing above.
        {"RUNTIMETEMP", 1014, 2, 0xFFFFFF38LL},
    };
    for (const Case& c : cases) {
        Parameter p = number(c.name, c.address, c.size);
        // A good read moves this 77 to previousValue and puts the device's value in value.
        p.value = 77;
        const auto outcome = controller().ReadParameterValue(p, {});
        EXPECT_TRUE(outcome.transferred) << c.name;
        EXPECT_EQ(outcome.result, modbus::TransactionOk) << c.name;
        EXPECT_EQ(p.value, c.expected) << c.name;
        EXPECT_EQ(p.previousValue, 77) << c.name;
    }
    // Reading a parameter named ERRORS also copies its value into device.errorFlags.
    EXPECT_EQ(controller().device.errorFlags, 0xFF38);
    // This checks the arithmetic behind the RUNTIMETEMP case: the low 32 bits it keeps are -200
    // when taken as a signed 32-bit number.
    EXPECT_EQ(static_cast<std::int32_t>(0xFFFFFF38u), -200);

    // With no sign bit set, a value under the temperature's name stays plain 3.
    Parameter positive = number("RUNTIMETEMP", 1054, 1);
    EXPECT_EQ(controller().ReadParameterValue(positive, {}).result, modbus::TransactionOk);
    EXPECT_EQ(positive.value, 3);
}

TEST_F(ValueConversion, FailedReadKeepsTheValueAndSkipsWhatTheValueWouldSay)
{
    // Starting in standard mode with flags 4 shows that a failed ZUMODE read switches no mode and
    // a failed ERRORS read keeps the flags.
    bench.link.ModThread()->SetCommMode(modbus::ModeStandard);
    controller().device.setErrorFlags(4);
    // The simulated S482-P serves nothing at 9990-9997. Each read fails with Modbus exception 2,
    // illegal data address, yet transferred is still true.
    Parameter setting = number("KFACTTOTAL", 9990, 4);
    setting.value = 1234;
    Parameter zuMode = number("ZUMODE", 9992, 1);
    zuMode.value = 0;
    Parameter errors = number("ERRORS", 9994, 2);
    Parameter flow = number("FLOWRATE", 9996, 4);
    flow.floatKind = true;
    flow.floatValue = 2.5f;
    for (Parameter* p : {&setting, &zuMode, &errors, &flow}) {
        const auto outcome = controller().ReadParameterValue(*p, {});
        EXPECT_TRUE(outcome.transferred) << p->name;
        EXPECT_EQ(outcome.result, modbus::TransactionFailed) << p->name;
    }
    EXPECT_EQ(setting.value, 1234);
    EXPECT_EQ(flow.floatValue, 2.5f);
    EXPECT_EQ(bench.link.ModThread()->CommMode(), modbus::ModeStandard);
    EXPECT_EQ(controller().device.errorFlags, 4);
    EXPECT_EQ(bench.link.ModThread()->ExceptionCode(), 2);
}

TEST_F(ValueConversion, ParametersThatAreNeverReadByThemselves)
{
    // None of these is read alone. MFACT2 goes with its frequency, and PULSEFREQ is skipped even
    // though 1052 is readable. Address 0 and reg::ModelText are skipped too. Each value keeps 9.
    for (Parameter p : {number("MFACT2", 1456, 3), number("PULSEFREQ", 1052, 1), number("ATZERO", 0, 4),
                        number("ATMODELTEXT", modbus::reg::ModelText, 4)}) {
        p.value = 9;
        const auto outcome = controller().ReadParameterValue(p, {});
        EXPECT_FALSE(outcome.transferred) << p.name;
        EXPECT_EQ(p.value, 9) << p.name;
    }
    // A ZU mode kept from a file still takes effect when there is no register to read it from.
    Parameter zuMode = number("ZUMODE", 0, 1);
    zuMode.value = 2;
    EXPECT_FALSE(controller().ReadParameterValue(zuMode, {}).transferred);
    EXPECT_EQ(bench.link.ModThread()->CommMode(), modbus::ModeAlternative);
    EXPECT_TRUE(controller().device.zuModeActive);
}

TEST_F(ValueConversion, LinearizationPairsTravelThroughThePointRegister)
{
    // FREQ2 is point 2 at 1456; FREQ12 stands for point 12 at 1486, where a
    // 16-point table keeps FREQC.
    struct Case {
        const char* frequency;
        const char* factor;
        int address, position;
        std::int64_t frequencyValue, factorValue;
        const char* dumpFrequency;
        const char* dumpFactor;
        const char* expectFrequency;
        const char* expectFactor;
    };
    // FREQ12 sits at 1450 + 3 * 12 = 1486, and the device names it FREQC because 12 is C.
    // 16777221, which is (1 << 24) + 5, keeps its low 24 bits, giving 5. -1 keeps 16777215, which
    // is 2^24 - 1.
    const Case cases[] = {
        {"FREQ2", "MFACT2", 1456, 2, 1000, 100, "FREQ2", "MFACT2", "1000", "100"},
        {"FREQ12", "MFACT12", 1486, 12, 5000, 77, "FREQC", "MFACTC", "5000", "77"},
        // Out-of-range frequencies keep to their 24 bits and leave the factor alone.
        {"FREQ3", "MFACT3", 1459, 3, (1 << 24) + 5, 300, "FREQ3", "MFACT3", "5", "300"},
        {"FREQ4", "MFACT4", 1462, 4, -1, 400, "FREQ4", "MFACT4", "16777215", "400"},
    };
    for (const Case& c : cases) {
        // The frequency and its factor share menu 19 and the position. pointOneFactor shares only
        // the menu, at position 1.
        Parameter frequency = number(c.frequency, c.address, 6, 19, c.position);
        frequency.value = c.frequencyValue;
        // These heap-built factors go into controller().parameters. ClearParameters empties that
        // list before each pass and after the loop.
        auto* factor = new Parameter(number(c.factor, 0, 3, 19, c.position));
        factor->value = c.factorValue;
        // Point 1's factor sits in the same menu: a FREQ1x must not take it.
        auto* pointOneFactor = new Parameter(number("MFACT1", 0, 3, 19, 1));
        pointOneFactor->value = 11;
        controller().ClearParameters();
        controller().parameters = {factor, pointOneFactor};
        // The vector was replaced directly, so the index must be rebuilt before the controller can
        // find the factors by name.
        controller().RebuildParameterIndex();

        bool pointSelected = false;
        // The device must have the point selected, shown as device.linearizationPoint, and the
        // factor written alongside the frequency. The controller finds that factor itself among
        // its parameters.
        EXPECT_EQ(controller().WriteLinearizationPair(frequency, pointSelected), modbus::TransactionOk) << c.frequency;
        EXPECT_TRUE(pointSelected);
        const std::string dump = bench.dump();
        EXPECT_EQ(simtest::dumpValue(dump, c.dumpFrequency), c.expectFrequency) << c.frequency;
        EXPECT_EQ(simtest::dumpValue(dump, c.dumpFactor), c.expectFactor) << c.frequency;
        EXPECT_EQ(simtest::dumpValue(dump, "device.linearizationPoint"), std::to_string(c.position));

        // Zeroing both shows that the read brings them back from the device. Of the two
        // candidates, only the one matching the frequency's full suffix is filled, so MFACT1 keeps
        // 11 even for FREQ12.
        frequency.value = 0;
        factor->value = 0;
        const auto outcome = controller().ReadParameterValue(frequency, {factor, pointOneFactor});
        EXPECT_EQ(outcome.result, modbus::TransactionOk);
        EXPECT_EQ(outcome.factorsFilled, 1);
        EXPECT_EQ(std::to_string(frequency.value), c.expectFrequency) << c.frequency;
        EXPECT_EQ(std::to_string(factor->value), c.expectFactor) << c.frequency;
        EXPECT_EQ(pointOneFactor->value, 11) << c.frequency;
    }
    controller().ClearParameters();
}

TEST_F(ValueConversion, FrequencyWithoutSuffixPairsWithNoFactor)
{
    // A frequency with no suffix finds no factor. The write leaves the device's MFACT2 at 0, and
    // the read fills nothing, so the factor keeps 5.
    Parameter frequency = number("FREQ", 1456, 6, 19, 2);
    frequency.value = 42;
    auto* factor = new Parameter(number("MFACT", 0, 3, 19, 2));
    factor->value = 5;
    controller().parameters = {factor};
    controller().RebuildParameterIndex();
    bool pointSelected = false;
    EXPECT_EQ(controller().WriteLinearizationPair(frequency, pointSelected), modbus::TransactionOk);
    EXPECT_EQ(simtest::dumpValue(bench.dump(), "MFACT2"), "0");
    const auto outcome = controller().ReadLinearizationPair(frequency, {factor});
    EXPECT_EQ(outcome.factorsFilled, 0);
    EXPECT_EQ(factor->value, 5);
    controller().ClearParameters();
}

TEST(TextConversion, TextsArePaddedCutAndReadBackWithoutPadding)
{
    SimulatedBench bench;
    ASSERT_TRUE(bench.startDevice(kT263).started());
    bench.openPort();
    DataController& controller = bench.controller;
    struct Case {
        int size;
        const char* value;
        const char* onDevice;
        const char* readBack;
    };
    // A text is padded with spaces to its byte size or cut to it, and the read strips the padding.
    // The six-byte "ABCDEFGHIJ" becomes "ABCDEF" on the device and on reading back.
    const Case cases[] = {
        {6, "AB", "AB    ", "AB"},
        {8, "AB", "AB      ", "AB"},
        {8, "ABCDEFGH", "ABCDEFGH", "ABCDEFGH"},
        // A text longer than its registers keeps its beginning.
        {6, "ABCDEFGHIJ", "ABCDEF", "ABCDEF"},
    };
    for (const Case& c : cases) {
        Parameter header = text("PRTHEADER1", 1257, c.size);
        header.setTextValue(c.value);
        EXPECT_EQ(controller.WriteTextParameter(header), modbus::TransactionOk);
        EXPECT_EQ(deviceCharacters(*bench.link.ModThread(), 1257, c.size), c.onDevice) << c.size << " " << c.value;
        // The read must replace this placeholder, so a read that changed nothing shows up.
        header.setTextValue("stale");
        const auto outcome = controller.ReadParameterValue(header, {});
        EXPECT_EQ(outcome.result, modbus::TransactionOk);
        EXPECT_EQ(header.textValue, c.readBack) << c.size << " " << c.value;
    }
    // A text written at once travels as a text, not as the bytes of the number storage.
    Parameter header = text("PRTHEADER1", 1257, 8);
    header.setTextValue("NOW");
    // The text is padded here as in WriteTextParameter, so "NOW" becomes "NOW     ".
    EXPECT_EQ(controller.WriteParameterNow(header), modbus::TransactionOk);
    EXPECT_EQ(deviceCharacters(*bench.link.ModThread(), 1257, 8), "NOW     ");
}

// Texts of an odd byte count: the device keeps them like any odd-size value,
// the padding zero in the first register's high byte. Read from what the
// device starts with, written, and seen by the device as the same text.
TEST(TextConversion, OddSizeTextsTravelBothWays)
{
    LibraryFolder library;
    library.lists(fixtures::lists);
    // Two odd-size texts. TEXT5 takes registers 1300-1302 and TEXT7 takes 1310-1313, each with one
    // padding byte.
    fixtures::addModel(library, "K105-P_030700",
                       ";fixture\nID=K105-P;\nVERSION=030700;\nIMAGE=k105.png;\nFLAGS=;\nDESC=Odd texts;\n"
                       "BRAND=Fixture Instruments;\n[MENUS]\n15=Texts\n[PARAMETERS]\n"
                       "TEXT5=Five characters,1300,5,15,AB,fill,1,0,0,5,1\n"
                       "TEXT7=Seven characters,1310,7,15,CD,fill,1,0,1,7,1\n");
    SimulatedBench bench;
    // The device starts with texts other than the defaults AB and CD, so the first read shows the
    // device's own values.
    ASSERT_TRUE(bench.startDevice({"--library", library.dir.path() + "/lib", "--model", "K105-P", "--version",
                                   "030700", "--serial", "557", "--set", "TEXT5=XY", "--set", "TEXT7=PUMP 7"})
                    .started());
    bench.openPort();
    DataController& controller = bench.controller;
    struct Case {
        const char* name;
        int address;
        int size;
        const char* onDevice;
        const char* written;
    };
    const Case cases[] = {
        {"TEXT5", 1300, 5, "XY", "QRSTU"},
        {"TEXT7", 1310, 7, "PUMP 7", "AB"},
    };
    for (const Case& c : cases) {
        Parameter parameter = text(c.name, c.address, c.size);
        // Read the starting text without padding, write another, check the dump, then read it back
        // over "stale".
        EXPECT_EQ(controller.ReadTextParameter(parameter), modbus::TransactionOk);
        EXPECT_EQ(parameter.textValue, c.onDevice) << c.name;
        parameter.setTextValue(c.written);
        EXPECT_EQ(controller.WriteTextParameter(parameter), modbus::TransactionOk);
        EXPECT_EQ(simtest::dumpValue(bench.dump(), c.name), c.written) << c.name;
        parameter.setTextValue("stale");
        EXPECT_EQ(controller.ReadTextParameter(parameter), modbus::TransactionOk);
        EXPECT_EQ(parameter.textValue, c.written) << c.name;
    }
}
