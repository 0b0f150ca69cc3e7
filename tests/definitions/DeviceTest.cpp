/*
 * Checks the texts and flags Device derives from its fields: the serial and version texts, the
 * definition key built from the model and the version, option flags and tokens parsed from an
 * option text, the display name built from code letter, type designation and model, and the number
 * of logbook text registers. Some of these are cached, such as the version text once set and the
 * display name from its first use, so the order of calls changes results, as several tests show.
 */
#include "definitions/Deviceclass.h"

#include <gtest/gtest.h>

TEST(Device, FreshDeviceTexts)
{
    // Defaults of a new record; the serial -1 gives all zeros, the same text as 0.
    Device device;
    EXPECT_EQ(device.getSerialText(), "0000000");
    EXPECT_EQ(device.getVersionText(), "00:00:00");
    EXPECT_EQ(device.getDefinitionKey(), "");  // no model yet
    EXPECT_EQ(device.getSerialNumber(), -1);
    EXPECT_TRUE(device.getTimeSettingsPending());
    EXPECT_EQ(device.getFlowMeterAutoKUnit(), 1);
    EXPECT_EQ(device.getLogReadLength(), 32);
    EXPECT_EQ(device.menuCount(), 0);
}

TEST(Device, SerialText)
{
    // Positive serials are padded to seven digits and longer ones printed whole; 0 and -1 both
    // give seven zeros, while -5 is printed as is.
    struct Case {
        std::int32_t serial;
        const char* text;
    } cases[] = {{123, "0000123"},       {0, "0000000"},       {-1, "0000000"},
                 {9999999, "9999999"},   {12345678, "12345678"}, {INT32_MAX, "2147483647"},
                 {-5, "-5"}};
    for (const auto& c : cases) {
        Device device;
        device.setSerialNumber(c.serial);
        EXPECT_EQ(device.getSerialText(), c.text) << c.serial;
    }
}

TEST(Device, VersionTextAndDefinitionKey)
{
    Device device;
    device.setModel("S482-P");
    // With no version yet, the key is the model, an underscore and six zeros.
    EXPECT_EQ(device.getDefinitionKey(), "S482-P_000000");
    device.setVersionText("03:07:00");
    EXPECT_EQ(device.getVersion(), 30700);
    EXPECT_EQ(device.getVersionText(), "03:07:00");
    EXPECT_EQ(device.getDefinitionKey(), "S482-P_000000");  // the text leaves the key alone
    // setVersion does change the key: 30700 becomes six digits, 030700, and a negative version
    // gives 000000 again.
    device.setVersion(30700);
    EXPECT_EQ(device.getDefinitionKey(), "S482-P_030700");
    device.setVersion(-5);
    EXPECT_EQ(device.getDefinitionKey(), "S482-P_000000");

    struct Case {
        std::int32_t version;
        const char* text;
    } cases[] = {{30700, "03:07:00"}, {10203, "01:02:03"}, {991231, "99:12:31"}, {0, "00:00:00"}};
    for (const auto& c : cases) {
        Device d;
        d.setVersion(c.version);
        EXPECT_EQ(d.getVersionText(), c.text) << c.version;
    }

    // Versions no device reports must not break the texts.
    Device odd;
    odd.setVersion(-999999);
    EXPECT_NO_THROW(odd.getVersionText());
    // An empty text parses to version 0.
    odd.setVersionText("");
    EXPECT_EQ(odd.getVersion(), 0);
}

TEST(Device, VersionTextReadWhileZeroFollowsALaterVersion)
{
    // Read before identification, the text of version 0 is not kept as the device's.
    Device device;
    EXPECT_EQ(device.getVersionText(), "00:00:00");
    device.setVersion(30700);
    EXPECT_EQ(device.getVersionText(), "03:07:00");

    Device fromText;
    // A text of zeros set explicitly is not kept either once a non-zero version follows.
    fromText.setVersionText("00:00:00");
    fromText.setVersion(10203);
    EXPECT_EQ(fromText.getVersionText(), "01:02:03");
}

TEST(Device, VersionTextStaysCachedAcrossSetVersion)
{
    Device device;
    device.setVersionText("01:00:00");
    device.setVersion(30700);  // the cached text stays until a new text is set
    EXPECT_EQ(device.getVersionText(), "01:00:00");
}

TEST(Device, OptionsSetExactlyTheirFlags)
{
    Device device;
    // The text is split on '-', and each known two-letter token sets its own flag and no other.
    device.setOptions("EL-TA");
    EXPECT_TRUE(device.getOptionEL());
    EXPECT_TRUE(device.getOptionTA());
    EXPECT_FALSE(device.getOptionEG() || device.getOptionTP() || device.getOptionZP() || device.getOptionZL() ||
                 device.getOptionZU() || device.getOptionZR() || device.getOptionZV() || device.getOptionCX());
    EXPECT_EQ(device.getOptionTokens(), (std::vector<std::string>{"EL", "TA"}));

    // A new text replaces the old flags; the empty piece between two dashes is dropped, while an
    // unknown token like S482 is still kept.
    device.setOptions("S482-P-CX--ZV");
    EXPECT_FALSE(device.getOptionEL());
    EXPECT_TRUE(device.getOptionCX());
    EXPECT_TRUE(device.getOptionZV());
    EXPECT_EQ(device.getOptionTokens(), (std::vector<std::string>{"S482", "P", "CX", "ZV"}));

    // An empty text clears the flags and the option text but leaves the last four tokens.
    device.setOptions("");
    EXPECT_FALSE(device.getOptionCX());
    EXPECT_EQ(device.getOptions(), "");
    EXPECT_EQ(device.getOptionTokens().size(), 4u);  // an empty text keeps the tokens

    // Model code 263 sets ZP on its own; a later option text without ZP clears it, and code 264
    // does not set it.
    device.setModelCode(263);
    EXPECT_TRUE(device.getOptionZP());
    device.setOptions("EL");
    EXPECT_FALSE(device.getOptionZP());
    device.setModelCode(264);
    EXPECT_FALSE(device.getOptionZP());
}

TEST(Device, DisplayName)
{
    struct Case {
        const char* codeLetter;
        const char* type;
        const char* model;
        const char* name;
    } cases[] = {
        {"X", "S482-P-EL", "ABC123", "S482 (ABC123)"},
        {"X", "S482-EL", "ABC123", "S482-EL (ABC123)"},
        {"X", "", "ABC123", " (ABC123)"},
        {"", "S482-P-EL", "S482-P", "S482-P"},
        {"T", "S482-P-EL", "S482-P", "S482-P"},
    };
    for (const auto& c : cases) {
        Device device;
        device.setCodeLetter(c.codeLetter);
        device.setTypeDesignation(c.type);
        device.setModel(c.model);
        EXPECT_EQ(device.getDisplayName(), c.name) << c.codeLetter << " " << c.type;
    }

    Device once;
    once.setModel("A");
    EXPECT_EQ(once.getDisplayName(), "A");
    once.setModel("B");
    EXPECT_EQ(once.getDisplayName(), "A");  // computed at first use only
}

TEST(Device, LogbookTextsOfTheS9000GrowFromFirmware030801)
{
    struct Case {
        const char* model;
        const char* version;
        std::int32_t registers;
    } cases[] = {{"Halvern S9000", "03:08:00", 32},
                 {"Halvern S9000", "03:08:01", 64},
                 {"Halvern S9000", "04:00:00", 64},
                 {"S482-P", "03:09:00", 32}};
    for (const auto& c : cases) {
        Device device;
        device.setModel(c.model);
        device.setVersionText(c.version);
        EXPECT_EQ(device.logbookTextRegisters(), c.registers) << c.model << " " << c.version;
    }
}
