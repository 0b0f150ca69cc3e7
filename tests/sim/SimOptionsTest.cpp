// The command line and the identity it implies.
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

namespace {

// One call with every kind of option: flags, values joined by '=' or given apart, ranges,
// NAME=VALUE presets and address:delay pairs.
TEST(SimOptionsTest, ParsesEveryKindOfOption)
{
    sim::SimOptions o;
    std::string error;
    ASSERT_TRUE(sim::parseOptions({"--model", "S482-P", "--version=030700", "--serial", "12345", "--protocol", "ascii",
                                   "--speed", "19200", "--stop-bits", "2", "--address", "7", "--write-protect",
                                   "3000-3009", "--set", "TAG=AB", "--verbose", "--no-logbook-clearing",
                                   "--drop-every", "3", "--late-register", "1602:300", "--max-registers", "8",
                                   "--silent-covering", "1100"},
                                  o, error))
        << error;
    EXPECT_EQ(o.version, "030700");
    EXPECT_EQ(o.serial, 12345u);
    // --stop-bits 2 shows as 8N2; protocol and address follow the speed in the line's summary.
    EXPECT_EQ(o.line.text(), "19200 8N2 ascii address 7");
    ASSERT_EQ(o.writeProtected.size(), 1u);
    // "3000-3009" becomes one range whose last register is 3009.
    EXPECT_EQ(o.writeProtected[0].last, 3009);
    // Each --set is kept as a name and value pair, in the order given.
    EXPECT_EQ(o.presets[0].second, "AB");
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.logbookClearing);
    EXPECT_EQ(o.dropEvery, 3);
    ASSERT_EQ(o.lateRegisters.size(), 1u);
    // "1602:300" splits at the colon into a register address and a delay in milliseconds.
    EXPECT_EQ(o.lateRegisters[0].address, 1602);
    EXPECT_EQ(o.lateRegisters[0].delayMs, 300);
    EXPECT_EQ(o.maxRegisters, 8);
    EXPECT_EQ(o.silentCoveredRegisters, std::vector<std::uint16_t>{1100});
}

// "--version" first named the firmware; with a value it still does, alone at the end it asks for the program's.
TEST(SimOptionsTest, FirmwareByEitherNameAndTheProgramsVersionByABareVersion)
{
    // --version followed by a value names the firmware, like --firmware. A bare --version at the
    // end, even after other options, asks for the program's own version and sets no firmware.
    const struct {
        std::vector<std::string> args;
        std::string firmware;
        bool showVersion;
    } cases[] = {
        {{"--firmware", "030700"}, "030700", false},
        {{"--version", "030700", "--model", "S482-P"}, "030700", false},
        {{"--version"}, "", true},
        {{"--model", "S482-P", "--version"}, "", true},
    };
    for (const auto& c : cases) {
        sim::SimOptions o;
        std::string error;
        ASSERT_TRUE(sim::parseOptions(c.args, o, error)) << error;
        // The first argument names the failing case in the message.
        EXPECT_EQ(o.version, c.firmware) << c.args[0];
        EXPECT_EQ(o.showVersion, c.showVersion) << c.args[0];
    }
}

TEST(SimOptionsTest, RejectsBadValues)
{
    // The firmware takes six digits, so "30700" is refused where "030700" passes. A range must not
    // run backwards, and an option without its value fails. A late register needs a non-zero
    // delay. --max-registers refuses 0 and 126 though it takes 8, and --tcp-host refuses the
    // wildcard and network addresses.
    const std::vector<std::vector<std::string>> bad = {
        {"--version", "30700"}, {"--firmware", "30700"}, {"--protocol", "tcp"}, {"--stop-bits", "3"}, {"--address", "0"},
        {"--serial", "x"},      {"--set", "=1"},        {"--write-protect", "9-3"}, {"--frobnicate"},
        {"--model"},            {"--late-register", "1602"}, {"--late-register", "1602:0"},
        {"--max-registers", "0"}, {"--max-registers", "126"},
        // Served on this machine alone.
        {"--tcp-host", "0.0.0.0"}, {"--tcp-host", "::"}, {"--tcp-host", "192.168.1.50"},
    };
    for (const auto& args : bad) {
        sim::SimOptions o;
        std::string error;
        EXPECT_FALSE(sim::parseOptions(args, o, error)) << args[0];
        // Every refusal also leaves a message in error.
        EXPECT_FALSE(error.empty());
    }
}

TEST(SimOptionsTest, TypeAndOptionsFollowFromEachOther)
{
    // type is the full type text, options the part after the model, and letter the code letter the
    // three effective* functions derive.
    struct Case {
        std::vector<std::string> args;
        const char* type;
        const char* options;
        const char* letter;
    } cases[] = {
        {{"--model", "S482-P"}, "S482-P", "", "S"},
        {{"--model", "S482-P", "--options", "EL-TA"}, "S482-P-EL-TA", "EL-TA", "S"},
        {{"--model", "S482-P", "--type", "S482-P-ZU"}, "S482-P-ZU", "ZU", "S"},
        {{"--model", "X12-P", "--type", "X12-P", "--code-letter", "X"}, "X12-P", "", "X"},
    };
    // --options appends "-EL-TA" to the model. A --type extending the model yields "ZU" as its
    // options. X12-P gets its letter only from --code-letter, while S482-P comes out as "S"
    // without one.
    for (const auto& c : cases) {
        sim::SimOptions o;
        std::string error;
        ASSERT_TRUE(sim::parseOptions(c.args, o, error)) << error;
        EXPECT_EQ(sim::effectiveType(o), c.type);
        EXPECT_EQ(sim::effectiveOptionText(o), c.options);
        EXPECT_EQ(sim::effectiveCodeLetter(o), c.letter);
    }
}

}  // namespace
