/*
 * Tests IniFile, which parses INI text from a string or file, finds sections and keys regardless
 * of case, converts values to numbers, and rewrites values in place. Writes keep every other line,
 * comments and blank lines included, and end all lines with CRLF. Saving is checked on a missing
 * file, a round trip, and a disk that fills up, where the old file must stay unchanged.
 */
#include "definitions/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Mixes CRLF and LF ends, padded keys, a line with no '=', a key repeated in another case (port),
// and a section name with spaces inside its brackets.
const char* const kSample =
    "key=before any section\r\n"
    "[Modbus]\n"
    "Port=COM3\n"
    "  Speed \t=\t 9600  \n"
    "no equals sign here\n"
    "\n"
    "port=COM9\n"
    "UNIT                = 3\n"
    "[ other ]\r\n"
    "Name=with = inside\n"
    "Empty=\n";

TEST(IniFile, ReadsByTheRulesOfTheFormat)
{
    const IniFile ini = IniFile::fromText(kSample);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Modbus", "Port", "COM3"},          // the first occurrence counts
        {"MODBUS", "port", "COM3"},          // names match ignoring case
        {"Modbus", "Speed", "9600"},         // spaces and TABs around key and value are not part of them
        {"Modbus", "UNIT", "3"},             // a padded key
        {"Other", "Name", "with = inside"},  // the value runs from the first "="
        {"other", "Empty", ""},
        {"Modbus", "key", "<default>"},      // lines before the first section belong to none
        {"Modbus", "no equals sign here", "<default>"},
        {"Missing", "Port", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
    // The section written [ other ] is found as OTHER, so the name inside the brackets is trimmed
    // and compared regardless of case.
    EXPECT_TRUE(ini.hasSection("OTHER"));
    EXPECT_FALSE(ini.hasKey("Other", "Missing"));
}

TEST(IniFile, IntegersAreASignAndDigitsThatFit32Bits)
{
    // Only an optional minus followed by digits within int32 range is a number. A plus sign,
    // overflow, a decimal point, an empty text or trailing letters all give the default -1.
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"12", 12},  {"-5", -5},           {"0", 0},          {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"+5", -1},  {"2147483648", -1},   {"1.5", -1},       {"", -1},                {"-", -1},
        {"12a", -1}, {"99999999999999999999", -1},
    };
    for (const auto& c : cases) {
        const IniFile ini = IniFile::fromText(std::string("[s]\nn=") + c.text + "\n");
        EXPECT_EQ(ini.readInteger("s", "n", -1), c.expected) << '"' << c.text << '"';
    }
    // A missing key gives the caller's default.
    EXPECT_EQ(IniFile::fromText("[s]\n").readInteger("s", "n", 42), 42);
}

TEST(IniFile, FloatsTakeEitherDecimalSeparator)
{
    const IniFile ini = IniFile::fromText("[s]\na=1.5\nb=2,25\nc=text\n");
    EXPECT_FLOAT_EQ(ini.readFloat("s", "a", -1), 1.5f);
    EXPECT_FLOAT_EQ(ini.readFloat("s", "b", -1), 2.25f);
    // Unlike readInteger, a present non-numeric value reads as 0 rather than the default; only a
    // missing key yields -1.
    EXPECT_FLOAT_EQ(ini.readFloat("s", "c", -1), 0.0f);
    EXPECT_FLOAT_EQ(ini.readFloat("s", "missing", -1), -1.0f);
}

TEST(IniFile, WritingKeepsEverythingElseAndEndsLinesWithCrLf)
{
    IniFile ini = IniFile::fromText("; a note of the user\n[Modbus]\nPort=COM3\n\n[Other]\nX=1\n");
    ini.writeString("modbus", "port", "COM4");       // replaced where it stands
    ini.writeString("Modbus", "Speed", "19200");     // added at the end of its section
    ini.writeString("New", "Key", "value");          // a new section at the end
    // The replaced line takes the key's new spelling, port. A new key goes after the last key of
    // its section, before the blank line, and a new section is preceded by an empty line.
    EXPECT_EQ(ini.text(),
              "; a note of the user\r\n[Modbus]\r\nport=COM4\r\nSpeed=19200\r\n\r\n[Other]\r\nX=1\r\n"
              "\r\n[New]\r\nKey=value\r\n");
    EXPECT_EQ(ini.readString("Modbus", "Speed"), "19200");
    EXPECT_EQ(ini.readString("New", "Key"), "value");
}

TEST(IniFile, SavesAndLoadsBack)
{
    testsupport::TempDir dir;
    IniFile ini;
    // Loading a missing file fails, and the object can still be written and saved afterwards.
    EXPECT_FALSE(ini.load(dir.file("missing.ini")));
    ini.writeString("Modbus", "Port", "COM5");
    ASSERT_TRUE(ini.save(dir.file("settings.ini")));
    // A fresh object writes only its new section, with CRLF line ends.
    EXPECT_EQ(dir.read("settings.ini"), "[Modbus]\r\nPort=COM5\r\n");
    IniFile again;
    ASSERT_TRUE(again.load(dir.file("settings.ini")));
    EXPECT_EQ(again.readString("Modbus", "Port"), "COM5");
}

TEST(IniFile, AFailedSaveLeavesTheOldFileWhole)
{
    testsupport::TempDir dir;
    const std::string old = "[Modbus]\r\nPort=COM1\r\n";
    dir.write("settings.ini", old);
    IniFile ini;
    ini.writeString("Modbus", "Port", "COM2");
    // The 4096-byte padding makes the new text far larger than the 64-byte limit set below.
    ini.writeString("Modbus", "Padding", std::string(4096, 'x'));
    // A disk that fills up half-way: no file may grow beyond a few bytes.
    bool saved = false;
    {
        testsupport::FileSizeLimit fullDisk(64);
        ASSERT_TRUE(fullDisk.applied());
        saved = ini.save(dir.file("settings.ini"));
    }
    EXPECT_FALSE(saved);
    // The old content survives byte for byte, so the failed save neither truncated nor partly
    // overwrote settings.ini.
    EXPECT_EQ(dir.read("settings.ini"), old);
}

}  // namespace
