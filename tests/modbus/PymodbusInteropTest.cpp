// The master against a slave we did not write: Debian's pymodbus serial server,
// joined to the master's COMn by a socat pseudo-terminal pair. Our own scripted
// peer (PtyPeer) shares the codec's idea of the frames; pymodbus does not, so
// byte-order, padding and checksum mistakes that both sides would agree on
// show up here.
#include "modbus/Modthread.h"
#include "support/TempDir.h"
#include "support/TimingUnderTest.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace modbus;

namespace {

constexpr int kPort = 11;
constexpr int kSpeed9600 = 3;
constexpr std::uint8_t kUnit = 1;
// Debian's pymodbus lives in the system interpreter, whatever python3 is first on PATH.
constexpr const char* kPython = "/usr/bin/python3";
// Starting python and importing pymodbus takes a few hundred milliseconds;
// a loaded CI machine or a sanitizer build may take much longer.
constexpr int kStartupMs = 15000;
// The slave prints its record before it answers, so once the master has its
// answer the line is already on its way.
constexpr int kRecordMs = 2000;
constexpr const char* kNoRecord = "(no request reached pymodbus)";

// Puts an environment variable back however the test ends.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) previous_ = value;
    }
    ~EnvironmentGuard()
    {
        if (previous_) ::setenv(name_, previous_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// A process the test starts; killed and reaped however the test ends, so a
// failed assertion leaves no relay or slave behind.
class Child {
public:
    Child(const QString& program, const QStringList& arguments) { process_.start(program, arguments); }
    ~Child()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next whole line on `channel`, or nothing once the time is up or the
    // process has ended without writing one.
    std::optional<std::string> nextLine(QProcess::ProcessChannel channel, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        process_.setReadChannel(channel);
        while (!process_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning) return std::nullopt;
            if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())) && deadline.hasExpired())
                return std::nullopt;
        }
        return process_.readLine().trimmed().toStdString();
    }

    // Waits for a line containing `marker` on `channel`.
    bool waitFor(QProcess::ProcessChannel channel, const std::string& marker, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (const auto line = nextLine(channel, static_cast<int>(deadline.remainingTime())))
            if (line->find(marker) != std::string::npos) return true;
        return false;
    }

    // What the process said on stderr and how it ended, for failure messages.
    std::string diagnostics()
    {
        std::string text = process_.readAllStandardError().toStdString();
        if (process_.error() == QProcess::FailedToStart)
            text += "\n" + process_.program().toStdString() + " could not be started: " +
                    process_.errorString().toStdString();
        else if (process_.state() == QProcess::NotRunning)
            text += "\n" + process_.program().toStdString() + " exited with status " +
                    std::to_string(process_.exitCode());
        return text;
    }

private:
    QProcess process_;
};

struct Transaction {
    const char* what;
    int mode;
    bool write;
    std::uint16_t startRegister;
    int size;
    std::uint32_t value;  // as the master's buffer holds it, least significant byte first
    int result;           // ResultSuccess, or the exception result (with code 2)
    const char* record;   // the request as pymodbus decoded it
};

// The slave's holding registers. 250/251 make a read whose request and answer
// both have LRC 00 in ASCII (01+03+00+FA+00+02 and 01+03+04+7F+01+00+78 are
// 0 mod 256), the edge of the checksum's "0x100 - sum".
const QStringList kRegisterMap = {"100=1234", "101=5678", "102=A5C3", "103=BEEF", "250=7F01",
                                  "251=0078", "300=0000", "301=0000", "400=FFFF"};

// Run in order against one slave: writes are read back by the rows after them.
const Transaction kTransactions[] = {
    {"4-byte read, first register most significant", ModeStandard, false, 100, 4, 0x12345678, ResultSuccess,
     "03 100 2"},
    {"1-byte read delivers the low byte", ModeStandard, false, 102, 1, 0xC3, ResultSuccess, "03 102 1"},
    {"2-byte read", ModeStandard, false, 103, 2, 0xBEEF, ResultSuccess, "03 103 1"},
    {"read whose frames carry LRC 00", ModeStandard, false, 250, 4, 0x7F010078, ResultSuccess, "03 250 2"},
    {"4-byte write travels most significant register first", ModeStandard, true, 300, 4, 0xCAFEF00D,
     ResultSuccess, "10 300 CAFE F00D"},
    {"4-byte write reads back", ModeStandard, false, 300, 4, 0xCAFEF00D, ResultSuccess, "03 300 2"},
    {"1-byte write fills the register's high byte with zero", ModeStandard, true, 400, 1, 0x5A, ResultSuccess,
     "10 400 005A"},
    {"1-byte write reads back", ModeStandard, false, 400, 2, 0x005A, ResultSuccess, "03 400 1"},
    {"alternative 4-byte read", ModeAlternative, false, 100, 4, 0x12345678, ResultSuccess, "6A 100 2"},
    {"alternative 1-byte read", ModeAlternative, false, 102, 1, 0xC3, ResultSuccess, "6A 102 1"},
    {"alternative 4-byte write", ModeAlternative, true, 300, 4, 0x01020304, ResultSuccess, "6B 300 0102 0304"},
    {"alternative write reads back", ModeAlternative, false, 300, 4, 0x01020304, ResultSuccess, "6A 300 2"},
    {"alternative 2-byte write", ModeAlternative, true, 103, 2, 0x8001, ResultSuccess, "6B 103 8001"},
    {"standard read sees the alternative write", ModeStandard, false, 103, 2, 0x8001, ResultSuccess, "03 103 1"},
    {"read of an unmapped register", ModeStandard, false, 2000, 2, 0, ResultReadException, "03 2000 1"},
    {"read running past the mapped registers", ModeStandard, false, 103, 4, 0, ResultReadException, "03 103 2"},
    {"write to an unmapped register", ModeStandard, true, 2000, 2, 0x0102, ResultWriteException, "10 2000 0102"},
    {"alternative read of an unmapped register", ModeAlternative, false, 2000, 4, 0, ResultReadException,
     "6A 2000 2"},
    {"alternative write to an unmapped register", ModeAlternative, true, 2000, 2, 0x0102, ResultWriteException,
     "6B 2000 0102"},
    {"a good read after the exceptions", ModeStandard, false, 100, 4, 0x12345678, ResultSuccess, "03 100 2"},
};

class PymodbusInterop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        const std::string ports = folder_.file("ports");
        std::filesystem::create_directories(ports);
        ::setenv("SETWRIGHT_PORTS_DIR", ports.c_str(), 1);
        const std::string slaveEnd = folder_.file("slave-tty");

        const std::string comLink = ports + "/COM" + std::to_string(kPort);
        relay_.emplace("socat", QStringList{"-d", "-d", QString::fromStdString("pty,rawer,link=" + comLink),
                                            QString::fromStdString("pty,rawer,link=" + slaveEnd)});
        ASSERT_TRUE(relay_->waitFor(QProcess::StandardError, "starting data transfer loop", kStartupMs))
            << "socat did not link the pseudo-terminals (scripts/install-deps.sh installs socat):\n"
            << relay_->diagnostics();

        const QString script = QStringLiteral(SETWRIGHT_SOURCE_DIR "/tests/modbus/peers/pymodbus_slave.py");
        const QString framing = GetParam() == ProtocolRtu ? "rtu" : "ascii";
        slave_.emplace(kPython, QStringList{script, framing, QString::fromStdString(slaveEnd), QString::number(kUnit)} +
                                    kRegisterMap);
        const auto ready = slave_->nextLine(QProcess::StandardOutput, kStartupMs);
        ASSERT_EQ(ready.value_or("(nothing)"), "ready")
            << "the pymodbus slave did not start; " << kPython
            << " needs python3-pymodbus (scripts/install-deps.sh installs it):\n"
            << slave_->diagnostics();

        testsupport::useTimingUnderTest(master_);
        master_.SetProtocol(GetParam());
        // A retry would hide a first answer the master got wrong.
        master_.SetNumberOfTries(1);
        master_.SetResponseTimeout(1000);
        ASSERT_TRUE(master_.OpenPort(kPort, kSpeed9600, 0, 0, 0));
    }

    std::string nextRecord()
    {
        const auto line = slave_->nextLine(QProcess::StandardOutput, kRecordMs);
        return line ? *line : kNoRecord + ("\n" + slave_->diagnostics());
    }

    testsupport::TempDir folder_;
    EnvironmentGuard portsDir_{"SETWRIGHT_PORTS_DIR"};
    std::optional<Child> relay_;
    std::optional<Child> slave_;
    // Last, so it closes its port while the relay still holds the other end.
    TModThread master_;
};

TEST_P(PymodbusInterop, ReadsWritesAndExceptionsAgreeWithPymodbus)
{
    if (GetParam() == ProtocolAscii) {
        // Line noise ahead of the first request: a frame with a wrong LRC. The
        // peer must drop it and go on answering (pymodbus 3.0 alone would not),
        // or every row below would fail for the slave's sake.
        const std::string com = folder_.file("ports/COM" + std::to_string(kPort));
        const int line = ::open(com.c_str(), O_WRONLY | O_NOCTTY);
        ASSERT_GE(line, 0) << com;
        const std::string noise = ":010300640002FF\r\n";
        const auto written = ::write(line, noise.data(), noise.size());
        ::close(line);
        ASSERT_EQ(written, static_cast<ssize_t>(noise.size()));
    }
    for (const auto& t : kTransactions) {
        SCOPED_TRACE(t.what);
        master_.SetCommMode(t.mode);
        // The bytes past the value must stay as they were.
        std::array<std::uint8_t, 8> buffer;
        buffer.fill(0xEE);
        std::array<std::uint8_t, 8> expected = buffer;
        for (int i = 0; i < t.size; ++i) expected[i] = static_cast<std::uint8_t>(t.value >> (8 * i));

        int returned = 0;
        if (t.write) {
            buffer = expected;
            returned = master_.WriteRegisters(buffer.data(), kUnit, t.size, t.startRegister);
        } else {
            returned = master_.ReadRegisters(buffer.data(), kUnit, t.size, t.startRegister);
        }
        const bool success = t.result == ResultSuccess;
        EXPECT_EQ(returned, success ? TransactionOk : TransactionFailed) << master_.TrafficLog();
        EXPECT_EQ(master_.LastResult(), t.result) << master_.TrafficLog();
        EXPECT_EQ(master_.ExceptionCode(), success ? 0 : 2);
        const std::string record = nextRecord();
        EXPECT_EQ(record, t.record);
        // A slave that has stopped listening would only repeat the same failure.
        if (record.rfind(kNoRecord, 0) == 0) break;
        if (!t.write && success) {
            EXPECT_EQ(buffer, expected) << master_.TrafficLog();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pymodbus, PymodbusInterop, ::testing::Values(ProtocolRtu, ProtocolAscii),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == ProtocolRtu ? "Rtu" : "Ascii");
                         });

}  // namespace
