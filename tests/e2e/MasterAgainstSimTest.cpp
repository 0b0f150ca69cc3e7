// The program's Modbus master against the simulated instrument, as a field
// engineer's session would meet it: identification registers, a parameter
// write that the device keeps, refusals, a line at the wrong speed and a line
// that garbles answers.
#include "modbus/DeviceRegisters.h"
#include "modbus/Modthread.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/TimingUnderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace modbus;

namespace {

// Port 9 opens the COM9 link that each session makes in its ports folder; the speed constants are
// indexes that OpenPort and SetSpeedIndex take, not baud rates.
constexpr int kPort = 9;
constexpr int kSpeed9600 = 3;
constexpr int kSpeed19200 = 5;

// Starts one simulator per session, linked as COM9 in a temporary ports folder and writing its
// state to dump.txt. It also sets up a master with a 300 ms response timeout.
struct SimSession {
    SimSession(const std::string& protocol, std::vector<std::string> extra = {})
    {
        ::setenv("SETWRIGHT_PORTS_DIR", ports.path().c_str(), 1);
        std::vector<std::string> args = {"--model", "S482-P", "--version", "030700", "--serial", "12345",
                                         "--model-code", "482", "--protocol", protocol, "--library",
                                         simtest::shippedLibrary(), "--link", ports.file("COM9"), "--dump",
                                         ports.file("dump.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<simtest::SimProcess>(args);
        testsupport::useTimingUnderTest(master);
        master.SetProtocol(protocol == "ascii" ? ProtocolAscii : ProtocolRtu);
        master.SetResponseTimeout(300);
    }
    // Members are then destroyed in reverse order: master, then simulator, then the ports folder.
    ~SimSession() { ::unsetenv("SETWRIGHT_PORTS_DIR"); }

    std::uint32_t readNumber(std::uint16_t reg, int size)
    {
        // Zeroed first: a 2-byte read such as ModelCode fills only the low two bytes, so 482 comes
        // back as 482u.
        std::uint32_t value = 0;
        // EXPECT rather than ASSERT, so a failed read returns 0 and the traffic log is printed
        // with the register number.
        EXPECT_EQ(master.ReadRegisters(reinterpret_cast<std::uint8_t*>(&value), 1, size, reg), TransactionOk)
            << "register " << reg << "\n" << master.TrafficLog();
        return value;
    }

    testsupport::TempDir ports;
    std::unique_ptr<simtest::SimProcess> sim;
    TModThread master;
};

// Texts travel first character first; the master hands back the bytes least
// significant first, so the text reads backwards in the buffer.
std::string deviceText(const std::uint8_t* bytes, int size)
{
    // Example: the bytes "  P-284S" reversed give "S482-P  ", and the cut at the first space
    // leaves "S482-P".
    std::string text(reinterpret_cast<const char*>(bytes), size);
    std::reverse(text.begin(), text.end());
    // The two-character set is built with an explicit length; a plain literal would end at its NUL
    // and match only the space.
    return text.substr(0, text.find_first_of(std::string("\0 ", 2)));
}

}  // namespace

TEST(MasterAgainstSim, IdentifiesTheDeviceInBothFramings)
{
    // Each framing gets its own session and simulator process.
    for (const std::string protocol : {"rtu", "ascii"}) {
        SimSession session(protocol);
        ASSERT_TRUE(session.sim->started()) << session.sim->errors();
        ASSERT_TRUE(session.master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
        EXPECT_EQ(session.readNumber(reg::SerialNumber, 4), 12345u) << protocol;
        EXPECT_EQ(session.readNumber(reg::ModelCode, 2), 482u) << protocol;
        // The simulator's "030700" version reads back as the number 30700.
        EXPECT_EQ(session.readNumber(reg::FirmwareVersion, 4), 30700u) << protocol;

        std::uint8_t text[reg::IdentityTextSize] = {};
        ASSERT_EQ(session.master.ReadRegisters(text, 1, reg::IdentityTextSize, reg::ModelText), TransactionOk);
        EXPECT_EQ(deviceText(text, reg::IdentityTextSize), "S482-P") << protocol;
    }
}

TEST(MasterAgainstSim, WrittenParameterIsKeptAndRefusalsAreReported)
{
    SimSession session("rtu");
    ASSERT_TRUE(session.sim->started()) << session.sim->errors();
    ASSERT_TRUE(session.master.OpenPort(kPort, kSpeed9600, 0, 0, 0));

    // KFACTTOTAL: 4 bytes at 1052.
    const std::uint32_t kFactor = 123456;
    // The factor's four bytes go out in memory order to register 1052 at bus address 1.
    ASSERT_EQ(session.master.WriteRegisters(reinterpret_cast<const std::uint8_t*>(&kFactor), 1, 4, 1052), TransactionOk)
        << session.master.TrafficLog();
    EXPECT_EQ(session.readNumber(1052, 4), kFactor);
    // The simulator's dump shows the device itself kept the value, not just that a read returned
    // it.
    EXPECT_EQ(simtest::dumpValue(session.sim->dump(session.ports.file("dump.txt")), "KFACTTOTAL"), "123456");

    std::uint8_t value[2];
    // Register 9999 does not exist; the device answers with exception 2, which the master reports
    // as a read exception.
    EXPECT_EQ(session.master.ReadRegisters(value, 1, 2, 9999), TransactionFailed);
    EXPECT_EQ(session.master.LastResult(), ResultReadException);
    EXPECT_EQ(session.master.LastResultText(), "Last Result: Illegal data address (error code 2)");
}

TEST(MasterAgainstSim, WrongSpeedGetsNoAnswerUntilTheLineMatches)
{
    SimSession session("rtu", {"--speed", "19200"});
    ASSERT_TRUE(session.sim->started()) << session.sim->errors();
    // Two tries of 150 ms each keep the timeout case short.
    session.master.SetNumberOfTries(2);
    session.master.SetResponseTimeout(150);
    ASSERT_TRUE(session.master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    std::uint8_t value[4];
    EXPECT_EQ(session.master.ReadRegisters(value, 1, 4, reg::SerialNumber), TransactionFailed);
    EXPECT_EQ(session.master.LastResult(), ResultResponseTimeout);

    // The speed changes on the open port without reopening it.
    session.master.SetSpeedIndex(kSpeed19200);
    EXPECT_EQ(session.readNumber(reg::SerialNumber, 4), 12345u);
}

TEST(MasterAgainstSim, GarbledAnswerIsTriedAgain)
{
    SimSession session("rtu", {"--corrupt-every", "2"});
    ASSERT_TRUE(session.sim->started()) << session.sim->errors();
    ASSERT_TRUE(session.master.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    EXPECT_EQ(session.readNumber(reg::SerialNumber, 4), 12345u);
    // With every second answer spoiled, this read's first answer fails the frame check and the
    // retry succeeds, so TriesText reads "2".
    EXPECT_EQ(session.readNumber(reg::SerialNumber, 4), 12345u);  // the second answer is spoiled, the third not
    EXPECT_NE(session.master.TrafficLog().find("Structure corrupt"), std::string::npos) << session.master.TrafficLog();
    EXPECT_EQ(session.master.TriesText(), "2");
}
