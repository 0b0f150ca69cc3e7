// Finding and identifying the device against the simulated instrument: every
// probe and fallback, the identity texts and codes, and the session check.
#include "SimulatedDevice.h"

#include "modbus/Modthread.h"
#include "definitions/Filemanagerclass.h"
#include "platform/PortNames.h"
#include "platform/ProgramDirectory.h"

#include <gtest/gtest.h>

using namespace controllertest;

namespace {

// The same device arguments as the command tests but without the reset and restart silences.
const std::vector<std::string> kS482 = {"--model", "S482-P", "--version", "030700", "--serial", "12345",
                                        "--model-code", "482"};

// Takes base by value and appends extra after it, leaving shared lists such as kS482 unchanged.
std::vector<std::string> with(std::vector<std::string> base, const std::vector<std::string>& extra)
{
    base.insert(base.end(), extra.begin(), extra.end());
    return base;
}

// What "No device found." asks the user to check, before the word on the factory line.
const std::string kCheckNext =
    "\r\n\r\nCheck that the instrument is powered and its cable is connected to this port (on RS-485: A to A, B to "
    "B), that this is the port the instrument is on, and that the speed and slave address are the instrument's.";

}  // namespace

TEST(Identification, FillsTheDeviceRecordFromTheIdentityRegisters)
{
    SimulatedBench bench;
    // This firmware pads its model text with spaces.
    ASSERT_TRUE(
        bench.startDevice(with(kS482, {"--address", "5", "--options", "EL-TA", "--model-text", "S482-P    "})).started());
    // Opened at address 5, the device's own address, so the first try reaches it.
    bench.openPort(9, kSpeed9600, modbus::ProtocolRtu, 5);
    std::string message;
    ASSERT_TRUE(bench.controller.IdentifyDevice(message)) << message;
    const Device& device = bench.controller.device;
    EXPECT_EQ(device.serialNumber, 12345);
    EXPECT_EQ(device.modelCode, 482);
    EXPECT_EQ(device.version, 30700);
    // The trailing spaces of the model text are dropped, the type designation joins the model and
    // its options as "S482-P-EL-TA", and the definition key pairs the model with the six-digit
    // version "030700" while version itself holds 30700.
    EXPECT_EQ(device.model, "S482-P");
    EXPECT_EQ(device.typeDesignation, "S482-P-EL-TA");
    EXPECT_EQ(device.codeLetter, "S");
    EXPECT_TRUE(device.optionEL);
    EXPECT_TRUE(device.optionTA);
    EXPECT_FALSE(device.optionZU);
    EXPECT_EQ(bench.controller.device.getDefinitionKey(), "S482-P_030700");
    EXPECT_EQ(bench.link.SlaveAddress(), 5);
    EXPECT_TRUE(message.empty());
}

// Each starting setting of the tool, and where the fallbacks leave the Port Setup.
TEST(Identification, ProbesAndFallbacksReachTheDeviceFromEveryStartingSetting)
{
    // Each case gives the device's arguments, the tool's starting speed, protocol and address, and
    // where the Port Setup and communication mode must be after identification.
    struct Case {
        const char* what;
        std::vector<std::string> device;
        int speed, protocol, slave;
        int expectSpeed, expectProtocol, expectSlave, expectMode;
    };
    const std::vector<Case> cases = {
        {"device at 5, tool at 5", with(kS482, {"--address", "5"}), kSpeed9600, modbus::ProtocolRtu, 5,
         kSpeed9600, modbus::ProtocolRtu, 5, modbus::ModeStandard},
        // The probe at address 1 answers: the rest of the identification goes there too.
        {"device at 1, tool at 5", kS482, kSpeed9600, modbus::ProtocolRtu, 5, kSpeed9600, modbus::ProtocolRtu, 1,
         modbus::ModeStandard},
        {"device answers only in mode 1",
         {"--model", "T735-A", "--version", "030701", "--options", "ZU", "--set", "ZUMODE=1", "--address", "7",
          "--serial", "12345"},
         kSpeed9600, modbus::ProtocolRtu, 7, kSpeed9600, modbus::ProtocolRtu, 7, modbus::ModeAlternative},
        {"factory line while the tool is at 19200 ASCII, address 5", kS482, kSpeed19200, modbus::ProtocolAscii, 5,
         kSpeed9600, modbus::ProtocolRtu, 1, modbus::ModeStandard},
    };
    for (const Case& c : cases) {
        // A fresh bench per case, so no line settings or device state carry over between cases.
        SimulatedBench bench;
        ASSERT_TRUE(bench.startDevice(c.device).started()) << c.what;
        bench.openPort(9, c.speed, c.protocol, c.slave);
        std::string message;
        EXPECT_TRUE(bench.controller.IdentifyDevice(message)) << c.what << ": " << message;
        EXPECT_EQ(bench.controller.device.serialNumber, 12345) << c.what;
        EXPECT_EQ(bench.link.SelectedSpeed(), c.expectSpeed) << c.what;
        EXPECT_EQ(bench.link.SelectedProtocol(), c.expectProtocol) << c.what;
        EXPECT_EQ(bench.link.SlaveAddress(), c.expectSlave) << c.what;
        EXPECT_EQ(bench.link.ModThread()->CommMode(), c.expectMode) << c.what;
    }
}

TEST(Identification, LockedSettingsTryOnlyAddressOneAndModeZeroAndRestoreEverything)
{
    SimulatedBench bench;
    ASSERT_TRUE(bench.startDevice(kS482).started());
    bench.openPort(9, kSpeed19200, modbus::ProtocolAscii, 5);
    bench.link.ModThread()->SetCommMode(modbus::ModeKV850);
    bench.link.SetLockSettings(true);
    std::string message;
    EXPECT_FALSE(bench.controller.IdentifyDevice(message));
    // Locked, the line settings stay the user's: every try is under them.
    EXPECT_EQ(message, "No device found.\r\n\r\nPort: COM9 (" + platform::devicePathForPort(9) +
                           ")\r\nTried:"
                           "\r\n  address 5, 19200 8N1 ASCII, Standard mode"
                           "\r\n  address 1, 19200 8N1 ASCII, Standard mode"
                           "\r\n  address 5, 19200 8N1 ASCII, Alternative (-ZU) mode" +
                           kCheckNext + " An instrument at its factory settings answers at 9600 8N1 RTU, address 1.");
    EXPECT_EQ(bench.link.SelectedSpeed(), kSpeed19200);
    EXPECT_EQ(bench.link.SelectedProtocol(), modbus::ProtocolAscii);
    EXPECT_EQ(bench.link.SlaveAddress(), 5);
    EXPECT_EQ(bench.link.ModThread()->CommMode(), modbus::ModeKV850);

    // Unlocked, the same start finds the device at its factory settings.
    bench.link.SetLockSettings(false);
    // Unlocked, the fallback to the factory line reaches the device that the locked tries missed.
    EXPECT_TRUE(bench.controller.IdentifyDevice(message)) << message;
}

TEST(Identification, NoDeviceFoundSaysWhereItWasLookedFor)
{
    SimulatedBench bench;
    // The device listens at 7; the tool asks at 5, with the factory line the device has.
    ASSERT_TRUE(bench.startDevice(with(kS482, {"--address", "7"})).started());
    bench.openPort(9, kSpeed9600, modbus::ProtocolRtu, 5);
    std::string message;
    // The device is at address 7, which none of the tries uses, so identification fails.
    EXPECT_FALSE(bench.controller.IdentifyDevice(message));
    // The factory settings' try (address 1, standard mode, 9600 8N1 RTU) was made already and is said once.
    EXPECT_EQ(message, "No device found.\r\n\r\nPort: COM9 (" + platform::devicePathForPort(9) +
                           ")\r\nTried:"
                           "\r\n  address 5, 9600 8N1 RTU, Standard mode"
                           "\r\n  address 1, 9600 8N1 RTU, Standard mode"
                           "\r\n  address 5, 9600 8N1 RTU, Alternative (-ZU) mode" +
                           kCheckNext + " The factory line (9600 8N1 RTU, address 1) did not answer either.");
    // The address is back at the 5 the user set, though the tries also used address 1.
    EXPECT_EQ(bench.link.SlaveAddress(), 5);
}

TEST(Identification, OldFirmwareIsNamedByItsModelCode)
{
    struct Case {
        const char* code;
        bool identified;
        const char* model;
        const char* message;
    };
    // Model code 1121 identifies as R5800; code 500 fails with the model-ID text.
    for (const Case& c : {Case{"1121", true, "R5800", ""},
                          Case{"500", false, "", "Could not identify the connected device, model ID missing."}}) {
        SimulatedBench bench;
        ASSERT_TRUE(bench.startDevice({"--model", "T735-A", "--version", "030308", "--model-code", c.code, "--serial",
                                       "99", "--verbose"})
                        .started());
        bench.openPort();
        std::string message;
        EXPECT_EQ(bench.controller.IdentifyDevice(message), c.identified) << c.code;
        EXPECT_EQ(message, c.message) << c.code;
        // The record checks below apply only to an identified device.
        if (!c.identified) continue;
        EXPECT_EQ(bench.controller.device.model, c.model);
        EXPECT_EQ(bench.controller.device.typeDesignation, "");
        EXPECT_EQ(bench.controller.device.version, 30308);
        // The code letter holds one NUL character when no type designation was read.
        EXPECT_EQ(bench.controller.device.codeLetter, std::string(1, '\0'));
        EXPECT_EQ(bench.controller.device.getDefinitionKey(), "R5800_030308");
        // Firmware 03:03:08 has no identity texts: none were asked for.
        bench.dump();
        // The verbose trace shows a read of 162 was made and a read of 4608 never was.
        EXPECT_NE(bench.devices[0]->errors().find("read 162"), std::string::npos);
        EXPECT_EQ(bench.devices[0]->errors().find("read 4608"), std::string::npos);
    }
}

TEST(Identification, TypeWithoutModelNameFindsItsDefinitionByPrefix)
{
    SimulatedBench bench;
    testsupport::TempDir program;
    // The X design is an S482-P: its definition file carries that ID.
    program.write("lib/cfg/dev/X12-P_030700.cfg",
                  simtest::readFile(simtest::shippedLibrary() + "/cfg/dev/S482-P_030700.cfg"));
    program.write("lib/cfg/dev/X12_030700.cfg", "ID=wrong;\r\n");
    platform::setProgramDirectory(program.path());
    ASSERT_TRUE(bench.startDevice(with(kS482, {"--type", "X12-P-ZP", "--model-text", "X12-P-ZP", "--library",
                                               program.file("lib")}))
                    .started());
    bench.openPort();
    std::string message = "Device is busy, please try again.";  // an older text in the caller's message
    const bool identified = bench.controller.IdentifyDevice(message);
    // The program directory is reset before the assertion, because a failed ASSERT would return
    // from the test and leave it pointing at the temporary folder.
    platform::setProgramDirectory("");
    ASSERT_TRUE(identified) << message;
    EXPECT_EQ(bench.controller.device.typeDesignation, "X12-P-ZP");
    EXPECT_EQ(bench.controller.device.model, "S482-P");
    // The type "X12-P-ZP" resolves through X12-P to the model S482-P, and the code letter is the
    // type's first character.
    EXPECT_EQ(bench.controller.device.codeLetter, "X");
}

TEST(Identification, PrefixLookupSkipsLabelFolderAndHiddenFilesAndFindsNothingUnknown)
{
    testsupport::TempDir program;
    program.write("lib/cfg/dev/.X9_030700.cfg", "ID=hidden;\r\n");
    program.write("lib/cfg/dev/X9-B_030700.cfg", "ID=R145-B;\r\n");
    program.write("lib/cfg/dev/X9-C.cfg", "ID=whole name;\r\n");
    program.write("lib/cfg/dev/lbl/X9-B_030700.lbl", "");
    platform::setProgramDirectory(program.path());
    DataController controller;
    // As these cases expect, a name matches a file only when "_" follows it or it is the whole
    // file name: "X9-B" finds R145-B, "X9-C" finds nothing but "X9-C.cfg" does, the hidden ".X9"
    // file is skipped, and the lbl folder yields nothing.
    EXPECT_EQ(controller.FindModelNameByPrefix("X9-B"), "R145-B");
    EXPECT_EQ(controller.FindModelNameByPrefix("X9"), "");
    EXPECT_EQ(controller.FindModelNameByPrefix("X9-C"), "");
    EXPECT_EQ(controller.FindModelNameByPrefix("X9-C.cfg"), "whole name");
    EXPECT_EQ(controller.FindModelNameByPrefix("lbl"), "");
    platform::setProgramDirectory("");
}

TEST(SessionCheck, AnotherDeviceOnTheLineIsRefusedWithBothSerials)
{
    SimulatedBench bench;
    // Two devices on ports 9 and 10 with serials 12345 and 7; identification is made on port 9.
    ASSERT_TRUE(bench.startDevice(kS482, 9).started());
    ASSERT_TRUE(bench.startDevice({"--model", "S482-P", "--version", "030700", "--serial", "7", "--model-code", "482"},
                                  10)
                    .started());
    bench.openPort(9);
    std::string message;
    ASSERT_TRUE(bench.controller.IdentifyDevice(message)) << message;
    EXPECT_TRUE(bench.controller.CheckConnectedDevice(message)) << message;

    bench.link.SelectPort(10);
    EXPECT_FALSE(bench.controller.CheckConnectedDevice(message));
    // Both serials are padded to seven digits: 12345 becomes 0012345 and 7 becomes 0000007.
    EXPECT_EQ(message, "Found a device with a different serialnumber!\r\nExpected: 0012345 Found: 0000007\r\n"
                       "Please reconnect to identify this new device.");
}

TEST(SessionCheck, LostModelCodeAnswerIsACommunicationFailureNotAnotherDevice)
{
    SimulatedBench bench;
    // Every second request goes unanswered: the serial number arrives, the model code does not.
    ASSERT_TRUE(bench.startDevice(with(kS482, {"--drop-every", "2"})).started());
    bench.openPort();
    bench.controller.device.setSerialNumber(12345);
    bench.controller.device.setModelCode(482);
    std::string message;
    EXPECT_FALSE(bench.controller.CheckConnectedDevice(message));
    EXPECT_EQ(message, "Unable to communicate with device. Try to reconnect.");
}

TEST(SessionCheck, ModeToggleStaysWhenItAnswersAndIsUndoneWhenNothingAnswers)
{
    SimulatedBench bench;
    ASSERT_TRUE(bench.startDevice({"--model", "T735-A", "--version", "030701", "--options", "ZU", "--set", "ZUMODE=1",
                                   "--serial", "4242", "--model-code", "735"})
                    .started());
    bench.openPort();
    bench.controller.device.setSerialNumber(4242);
    bench.controller.device.setModelCode(735);
    std::string message;
    // The device answers only in its alternative mode, so the check succeeds by switching to it,
    // and that mode is kept.
    EXPECT_TRUE(bench.controller.CheckConnectedDevice(message)) << message;
    EXPECT_EQ(bench.link.ModThread()->CommMode(), modbus::ModeAlternative);

    // Nobody at address 9: the user's own mode comes back, not the toggle's image of it.
    bench.link.SetSlaveAddress(9);
    bench.link.ModThread()->SetCommMode(modbus::ModeKV850);
    // No device answers at address 9, so the check fails and the KV850 mode set just before comes
    // back.
    EXPECT_FALSE(bench.controller.CheckConnectedDevice(message));
    EXPECT_EQ(message, "Unable to communicate with device. Try to reconnect.");
    EXPECT_EQ(bench.link.ModThread()->CommMode(), modbus::ModeKV850);
}

TEST(PassCode, OnlyTheServiceNumberReachesThePassCodeParameter)
{
    DataController controller;
    auto* passCode = new Parameter();
    // Name matching is case sensitive: only "passCode" takes the service number, and "PASSCODE"
    // stays at 0.
    passCode->name = "passCode";
    auto* other = new Parameter();
    other->name = "PASSCODE";
    controller.parameters = {passCode, other};
    // The index is rebuilt after the list is replaced, before SetPassCode looks parameters up.
    controller.RebuildParameterIndex();
    // 1234 is not the service number, so the value stays 0; 615240 is written through.
    controller.SetPassCode(1234);
    EXPECT_EQ(passCode->value, 0);
    controller.SetPassCode(615240);
    EXPECT_EQ(passCode->value, 615240);
    EXPECT_EQ(other->value, 0);
    controller.ClearParameters();
}

// Every model of the shipped library, found from a tool left at 19200 ASCII,
// address 5 while the device sits at its factory line, and then set up from
// its definition file.
TEST(Identification, EveryShippedModelIsFoundAtItsFactoryLineAndSetsUp)
{
    platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR);
    std::string error;
    const std::vector<std::string> files = FileManager::listDefinitionFolder(error);
    ASSERT_TRUE(error.empty()) << error;
    int identified = 0;
    for (const std::string& file : files) {
        const auto underscore = file.find('_');
        // Skips names with no underscore or too short for six version digits and ".cfg":
        // "S482-P_030700.cfg" has its underscore at 6 and length 17, exactly 6 + 11, and is kept.
        if (underscore == std::string::npos || file.size() < underscore + 11) continue;
        const std::string stem = file.substr(0, underscore);
        const std::string version = file.substr(underscore + 1, 6);
        const std::string code = simtest::modelCodeFor(stem);
        // An X470-P device is expected to identify as the model T470-P.
        const std::string expectedModel = stem == "X470-P" ? "T470-P" : stem;

        SimulatedBench bench;
        ASSERT_TRUE(bench.startDevice({"--model", stem, "--version", version, "--serial", "2024", "--model-code", code})
                        .started())
            << file;
        // Every model starts from 19200 ASCII at address 5 while the device sits at its factory
        // line, so each must be found by the fallback.
        bench.openPort(9, kSpeed19200, modbus::ProtocolAscii, 5);
        std::string message;
        EXPECT_TRUE(bench.controller.IdentifyDevice(message)) << file << ": " << message;
        EXPECT_EQ(bench.controller.device.model, expectedModel) << file;
        EXPECT_EQ(bench.controller.device.version, std::stoi(version)) << file;
        EXPECT_EQ(bench.controller.device.serialNumber, 2024) << file;

        DataController& controller = bench.controller;
        // Loading the definition for the identified model, type and version must give a non-empty
        // parameter list.
        EXPECT_TRUE(controller.LoadModelDefinition(controller.device.model, controller.device.typeDesignation, version,
                                                   message))
            << file << ": " << message;
        EXPECT_FALSE(controller.parameters.empty()) << file;
        controller.ClearParameters();
        ++identified;
    }
    platform::setProgramDirectory("");
    // At least eight models must have gone through, so a loop that skipped every file fails.
    EXPECT_GE(identified, 8);
}
