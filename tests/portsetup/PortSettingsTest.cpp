/*
 * Saves the port settings of a TModbus to the [Modbus] section of an INI file and loads them back.
 * The tests check the exact text written, what reaches the worker and the dialog, and how unknown
 * texts, numbers out of range and missing keys fall back. The Strip helper sets known values
 * first, so a value a load keeps can be told from one the table falls back to. Further tests cover
 * a port that is not present, a hidden slave address, the lock, combined registers, and files that
 * cannot be written or read whole.
 */
#include "PortSetupFixture.h"
#include "definitions/IniFile.h"
#include "definitions/LibraryLines.h"
#include "portsetup/Modbus.h"
#include "support/PtyPeer.h"

#include <filesystem>
#include <functional>

using namespace modbus;
using testsupport::TempDir;
using testsupport::TemporaryPorts;

namespace {

// The values set here are what the fallback cases expect to see kept: speed index 5, 4 tries, 700
// ms response, 30 ms RTU and slave 9.
struct Strip {
    explicit Strip(bool showAddress = true)
    {
        // Whether the address is shown decides whether a load reads the slave address and a save
        // writes it, as the hidden-address test checks.
        strip.SetShowAddress(showAddress);
        // Known values to compare with, other than the dialog's own defaults.
        strip.SelectSpeed(5);
        strip.SelectProtocol(1);
        strip.SetNumberOfTries(4);
        strip.SetResponseTimeout(700);
        strip.SetRtuTimeout(30);
        strip.SetSlaveAddress(9);
    }
    TModbus strip;
};

// Every call writes the same file name in dir, so a loop over cases overwrites one file; the keys
// use plain newlines, while a save writes CRLF.
std::string settingsFile(const TempDir& dir, const std::string& keys)
{
    return dir.write("setwright.ini", "[Modbus]\n" + keys);
}

TEST(PortSettings, SurviveARestartOfTheComponent)
{
    // A peer on port 6, so that COM6 opens both when selected here and when the settings are
    // loaded again.
    testsupport::PtyPeer peer(6);
    TempDir dir;
    const std::string path = dir.file("setwright.ini");
    {
        Strip first;
        TModbus& s = first.strip;
        // ASCII over the Strip's RTU, so the file must say ASCII.
        s.SelectProtocol(0);
        s.SelectPort(6);
        s.ConfigForm()->SetWrittenTiming(true);
        s.ConfigForm()->SetCombineRegisters(true, 40);
        ASSERT_TRUE(s.SavePortSettings(path));
    }
    // Speed index 5 is written as 19200, the slave address appears because it is shown, and the
    // timing and combine settings are written as Yes.
    EXPECT_EQ(dir.read("setwright.ini"),
              "[Modbus]\r\nPort=COM6\r\nProtocol=ASCII\r\nSpeed=19200\r\nDatabits=8 bits\r\nParity=None\r\n"
              "Stopbits=1 bit\r\nRetries=4\r\nTimeOut=700\r\nRTUTimeOut=30\r\nSlaveAddress=9\r\n"
              "FullTurnaround=Yes\r\nCombineRegisters=Yes\r\nLargestRequest=40\r\n");

    // A plain TModbus rather than a Strip, so every value checked below comes from the file.
    TModbus again;
    again.SetShowAddress(true);
    again.SelectProtocol(1);  // so that reading ASCII back is seen
    again.LoadPortSettings(path);
    TModThread* worker = again.ModThread();
    EXPECT_TRUE(worker->IsPortOpen());
    EXPECT_EQ(worker->PortNumber(), 6);
    EXPECT_EQ(again.SelectedPort(), 6);
    EXPECT_EQ(worker->Protocol(), ProtocolAscii);
    EXPECT_EQ(worker->SpeedIndex(), 5);
    EXPECT_EQ(worker->NumberOfTries(), 4);
    EXPECT_EQ(worker->ResponseTimeout(), 700);
    EXPECT_EQ(worker->RtuTimeout(), 30);
    EXPECT_TRUE(worker->WrittenTiming());
    EXPECT_TRUE(worker->CombineRegisters());
    EXPECT_EQ(worker->LargestRequest(), 40);
    EXPECT_EQ(again.GetBusAddress(), 9);
    EXPECT_EQ(testsupport::statusOf(*again.ConfigForm()), "Status: Connected");
}

TEST(PortSettings, UnknownTextsAndNumbersOutOfRangeFallBackAsTheTableSays)
{
    TemporaryPorts ports;
    TempDir dir;
    struct Case {
        const char* keys;
        std::function<int(TModbus&)> value;
        int expected;
    };
    // Matching ignores case, yet an unknown protocol text goes to index 0 rather than keeping RTU.
    // Tries outside 1 to 10, a time-out of 0 and an RTU time-out past 9999 keep the Strip's
    // values. Slave addresses are clamped to 1..255, and a non-number keeps 9. The last case packs
    // two values: 5 * 1000 + 4 = 5004.
    const std::vector<Case> cases = {
        {"Protocol=rtu\n", [](TModbus& s) { return s.SelectedProtocol(); }, 1},
        {"Protocol=Modbus RTU\n", [](TModbus& s) { return s.SelectedProtocol(); }, 0},
        {"Speed=9601\n", [](TModbus& s) { return s.SelectedSpeed(); }, 3},
        {"Speed=115200\n", [](TModbus& s) { return s.SelectedSpeed(); }, 8},
        {"Databits=7 BITS\n", [](TModbus& s) { return s.SelectedDataBits(); }, 1},
        {"Parity=odd\n", [](TModbus& s) { return s.SelectedParity(); }, 2},
        {"Parity=Mark\n", [](TModbus& s) { return s.SelectedParity(); }, 0},
        {"Stopbits=2 bits\n", [](TModbus& s) { return s.SelectedStopBits(); }, 1},
        {"Retries=0\n", [](TModbus& s) { return s.NumberOfTries(); }, 4},
        {"Retries=11\n", [](TModbus& s) { return s.NumberOfTries(); }, 4},
        {"Retries=10\n", [](TModbus& s) { return s.NumberOfTries(); }, 10},
        {"Retries=many\n", [](TModbus& s) { return s.NumberOfTries(); }, 4},
        {"TimeOut=0\n", [](TModbus& s) { return s.ResponseTimeout(); }, 700},
        {"TimeOut=9999\n", [](TModbus& s) { return s.ResponseTimeout(); }, 9999},
        {"RTUTimeOut=0\n", [](TModbus& s) { return s.RtuTimeout(); }, 0},
        {"RTUTimeOut=10000\n", [](TModbus& s) { return s.RtuTimeout(); }, 30},
        {"SlaveAddress=300\n", [](TModbus& s) { return s.GetBusAddress(); }, 255},
        {"SlaveAddress=0\n", [](TModbus& s) { return s.GetBusAddress(); }, 1},
        {"SlaveAddress=x\n", [](TModbus& s) { return s.GetBusAddress(); }, 9},
        {"", [](TModbus& s) { return s.SelectedSpeed() * 1000 + s.NumberOfTries(); }, 5004},  // nothing changes
    };
    for (const auto& c : cases) {
        Strip s;
        s.strip.LoadPortSettings(settingsFile(dir, c.keys));
        EXPECT_EQ(c.value(s.strip), c.expected) << c.keys;
    }
    // A file that cannot be opened leaves the Strip's values as they were.
    Strip unreadable;
    unreadable.strip.LoadPortSettings(dir.file("no such file.ini"));
    EXPECT_EQ(unreadable.strip.SelectedSpeed(), 5);
    EXPECT_EQ(unreadable.strip.ModThread()->ResponseTimeout(), 700);
}

TEST(PortSettings, APortThatIsNotPresentLeavesTheOpenPortAsItWas)
{
    testsupport::PtyPeer peer(2);
    TempDir dir;
    Strip s;
    s.strip.SelectPort(2);
    ASSERT_TRUE(s.strip.ModThread()->IsPortOpen());
    // Only port 2 has a peer here, so loading COM7 leaves the selection and the open line on COM2,
    // and the next save still writes COM2.
    s.strip.LoadPortSettings(settingsFile(dir, "Port=COM7\n"));
    EXPECT_EQ(s.strip.SelectedPort(), 2);
    EXPECT_TRUE(s.strip.ModThread()->IsPortOpen());
    EXPECT_EQ(s.strip.ModThread()->PortNumber(), 2);
    ASSERT_TRUE(s.strip.SavePortSettings(dir.file("setwright.ini")));
    IniFile saved;
    ASSERT_TRUE(saved.load(dir.file("setwright.ini")));
    EXPECT_EQ(saved.readString("Modbus", "Port"), "COM2");
}

TEST(PortSettings, NoPortSelectedIsSavedAsCom1AndTheAddressOnlyWhenShown)
{
    TemporaryPorts ports;
    TempDir dir;
    Strip s(false);
    // The file carries another section and an address that must not be read while the address is
    // hidden.
    const std::string path = dir.write("setwright.ini", "[Other]\nKept=yes\n[Modbus]\nSlaveAddress=77\n");
    s.strip.LoadPortSettings(path);
    EXPECT_EQ(s.strip.GetBusAddress(), 9) << "the slave address is not read while hidden";
    ASSERT_TRUE(s.strip.SavePortSettings(path));
    IniFile saved;
    ASSERT_TRUE(saved.load(path));
    // With no port selected, the save writes COM1, keeps the file's own address and its other
    // section, and writes FullTurnaround as No.
    EXPECT_EQ(saved.readString("Modbus", "Port"), "COM1");
    EXPECT_EQ(saved.readString("Modbus", "SlaveAddress"), "77") << "left as the file had it";
    EXPECT_EQ(saved.readString("Other", "Kept"), "yes");
    EXPECT_EQ(saved.readString("Modbus", "FullTurnaround"), "No");

    Strip fresh(false);
    const std::string other = dir.file("fresh.ini");
    ASSERT_TRUE(fresh.strip.SavePortSettings(other));
    IniFile written;
    ASSERT_TRUE(written.load(other));
    // A file that never had the address gets none from a strip that hides it.
    EXPECT_FALSE(written.hasKey("Modbus", "SlaveAddress"));
}

TEST(PortSettings, TheReceptionTimingIsFastUnlessTheFileSaysOtherwise)
{
    TemporaryPorts ports;
    TempDir dir;
    Strip s;
    s.strip.LoadPortSettings(settingsFile(dir, "FullTurnaround=yes\n"));
    EXPECT_TRUE(s.strip.ModThread()->WrittenTiming());
    // The same strip loaded again without the key goes back to false, so the missing key is read
    // as the fast way rather than the earlier value being kept.
    s.strip.LoadPortSettings(settingsFile(dir, "Port=COM1\n"));
    EXPECT_FALSE(s.strip.ModThread()->WrittenTiming()) << "a missing key is the fast way";
}

TEST(PortSettings, RegistersAreCombinedOnlyWhenTheFileSaysYesAndRequestsStayWithinAFrame)
{
    TemporaryPorts ports;
    TempDir dir;
    struct Case {
        const char* keys;
        bool combine;
        int largest;
    } cases[] = {
        {"CombineRegisters=yes\nLargestRequest=8\n", true, 8},
        {"CombineRegisters=Yes\n", true, 125},
        {"CombineRegisters=1\nLargestRequest=500\n", false, 125},
        {"CombineRegisters=YES\nLargestRequest=0\n", true, 1},
        {"Port=COM1\n", false, 125},
    };
    // Only a Yes, in any case, combines; 1 does not. LargestRequest defaults to 125, 0 becomes 1
    // and 500 ends at 125, and the check box follows the combine setting.
    for (const auto& c : cases) {
        Strip s;
        s.strip.LoadPortSettings(settingsFile(dir, c.keys));
        EXPECT_EQ(s.strip.ModThread()->CombineRegisters(), c.combine) << c.keys;
        EXPECT_EQ(s.strip.ModThread()->LargestRequest(), c.largest) << c.keys;
        EXPECT_EQ(testsupport::child<QCheckBox>(s.strip.ConfigForm(), "CombineCheckBox")->isChecked(), c.combine);
    }
}

TEST(PortSettings, NothingChangesWhileTheSettingsAreLocked)
{
    TemporaryPorts ports;
    TempDir dir;
    Strip s;
    testsupport::child<QCheckBox>(s.strip.ConfigForm(), "LockCheckBox")->setChecked(true);
    // The lock keeps the speed, tries and protocol the Strip set, while the slave address is still
    // read.
    s.strip.LoadPortSettings(settingsFile(dir, "Speed=1200\nRetries=9\nProtocol=ASCII\nSlaveAddress=33\n"));
    EXPECT_EQ(s.strip.SelectedSpeed(), 5);
    EXPECT_EQ(s.strip.NumberOfTries(), 4);
    EXPECT_EQ(s.strip.SelectedProtocol(), 1);
    EXPECT_EQ(s.strip.GetBusAddress(), 33) << "the slave address is never locked";
}

TEST(PortSettings, AFileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    TemporaryPorts ports;
    TempDir dir;
    Strip s;
    EXPECT_FALSE(s.strip.SavePortSettings(dir.file("no such folder/setwright.ini")));
}

TEST(PortSettings, AFileThatCannotBeReadIsNotSavedOver)
{
    // Saving rewrites the whole file with its other sections; a file that
    // cannot be read whole (here: larger than any settings file may be) would
    // lose them all.
    TemporaryPorts ports;
    TempDir dir;
    const std::string path = dir.write("setwright.ini", "[Window]\nLeft=10\n");
    // One byte past the largest size a settings file may have; resize_file pads the file with zero
    // bytes.
    const auto tooLarge = static_cast<std::uintmax_t>(librarylines::maxFileSize) + 1;
    std::filesystem::resize_file(path, tooLarge);
    Strip s;
    EXPECT_FALSE(s.strip.SavePortSettings(path));
    // The size is unchanged, so the file was not rewritten.
    EXPECT_EQ(std::filesystem::file_size(path), tooLarge);
}

}  // namespace
