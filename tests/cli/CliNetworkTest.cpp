// setwright-cli against instruments behind a serial device server: Debian's
// ser2net in front of setwright-sim's pseudo-terminal on the loopback address,
// raw and with Telnet COM-port control; and the ways a network port fails.
#include "CliFixture.h"
#include "support/Ser2netPeer.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

using clitest::CliResult;
using clitest::errorLogOf;
using clitest::CliRunOptions;
using clitest::SimulatedLine;
using simtest::readFile;

using testsupport::countOf;
using testsupport::has;

namespace {

// The simulator behind ser2net; `run` talks to it through the network port `address`.
struct ServedLine {
    explicit ServedLine(std::vector<std::string> simArgs = {}, const std::string& serverLine = "9600n81")
        : line(std::move(simArgs)), server(line.ports.file("COM5"), serverLine)
    {
    }
    bool started() const { return line.sim->started() && server.started(); }
    CliResult run(std::vector<std::string> args, const std::string& address, CliRunOptions options = {},
                  std::vector<std::string> extra = {"--timeout", "300", "--tries", "2"}) const
    {
        std::vector<std::string> portArgs = {"--port", address};
        portArgs.insert(portArgs.end(), extra.begin(), extra.end());
        return line.run(std::move(args), std::move(options), portArgs);
    }
    SimulatedLine line;
    testsupport::Ser2netPeer server;
};

// A configuration file with `changes` made to its values, as a user edits one.
std::string edited(const std::string& file, const std::map<std::string, std::string>& changes)
{
    std::ifstream in(file, std::ios::binary);
    std::string out;
    std::string text;
    while (std::getline(in, text)) {
        for (const auto& [name, value] : changes) {
            if (text.rfind(name + " ", 0) == 0 && text.find('=') != std::string::npos) {
                const bool cr = !text.empty() && text.back() == '\r';
                text = text.substr(0, text.find('=') + 1) + " " + value + (cr ? "\r" : "");
            }
        }
        out += text + "\n";
    }
    const std::string changed = file + ".edited.kvc";
    std::ofstream(changed, std::ios::binary) << out;
    return changed;
}

std::string valueIn(const std::string& file, const std::string& name)
{
    std::smatch match;
    const std::string text = readFile(file);
    if (!std::regex_search(text, match, std::regex("\n" + name + " +=[ ]?([^\r\n]*)"))) return "<missing>";
    return match[1].str();
}

}  // namespace

TEST(CliNetwork, ReadWriteAndReadBackThroughRawAndRfc2217Ports)
{
    for (const bool telnet : {false, true}) {
        SCOPED_TRACE(telnet ? "rfc2217" : "raw");
        ServedLine served({"--model", "S482-P", "--serial", "4242"});
        ASSERT_TRUE(served.started()) << served.line.sim->errors();
        const std::string address = telnet ? served.server.telnetAddress() : served.server.rawAddress();
        const std::string file = served.line.ports.file("device.kvc");
        const CliResult read = served.run({"read", "--out", file}, address);
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(valueIn(file, "SERIALNO"), "4242");

        const CliResult write = served.run({"write", edited(file, {{"TAGNUMBER", "4711"}}), "--yes"}, address);
        EXPECT_EQ(write.status, 0) << write.err;
        EXPECT_EQ(simtest::dumpValue(served.line.dump(), "TAGNUMBER"), "4711");

        const std::string back = served.line.ports.file("back.kvc");
        ASSERT_EQ(served.run({"read", "--out", back}, address).status, 0);
        EXPECT_EQ(valueIn(back, "TAGNUMBER"), "4711");
    }
}

// The server's line follows the tool: the factory settings of the identification,
// and the device's new speed after COMSPEED is written.
TEST(CliNetwork, Rfc2217MovesTheServersLineWithTheTool)
{
    ServedLine served({"--model", "S482-P"}, "19200n81");
    ASSERT_TRUE(served.started()) << served.line.sim->errors();
    const std::string address = served.server.telnetAddress();
    // The device at the factory's 9600 8N1, the tool and the server at 19200 7E1.
    const CliResult found = served.run({"identify"}, address,
                                       {}, {"--speed", "19200", "--parity", "even", "--data-bits", "7", "--timeout",
                                            "150", "--tries", "1"});
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_TRUE(has(found.out, "speed: 9600")) << found.out;

    const std::string file = served.line.ports.file("device.kvc");
    ASSERT_EQ(served.run({"read", "--out", file}, address, {}, {"--speed", "9600"}).status, 0);
    // Written after the speed: it reaches the device only through a server that moved along.
    const CliResult write =
        served.run({"write", edited(file, {{"COMSPEED", "5"}, {"TAGNUMBER", "77"}}), "--yes"}, address, {},
                   {"--speed", "9600"});
    EXPECT_EQ(write.status, 0) << write.err;
    const std::string dump = served.line.dump();
    EXPECT_EQ(simtest::dumpValue(dump, "device.speed"), "19200");
    EXPECT_EQ(simtest::dumpValue(dump, "TAGNUMBER"), "77");
    const CliResult after = served.run({"identify"}, address, {}, {"--speed", "19200", "--tries", "1"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_TRUE(has(after.out, "speed: 19200")) << after.out;
}

// Each way a network port fails has its own words, and none holds the tool long.
TEST(CliNetwork, RefusedUnresolvableAndSilentServersAreToldApart)
{
    // Accepts connections (the kernel does it for a listening socket) and never says a word.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string silentPort = std::to_string(ntohs(address.sin_port));

    struct Case {
        std::string port;
        std::string says;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort()), "Connection refused"},
        {"rfc2217://setwright-test.invalid:4001", "the host name setwright-test.invalid does not resolve"},
        {"tcp://127.0.0.1:" + silentPort, "The server accepted the connection, but nothing came back through it"},
        {"tcp://127.0.0.1:99999", "the port number must be 1 to 65535"},
    };
    SimulatedLine noDevice({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const auto start = std::chrono::steady_clock::now();
        const CliResult result =
            noDevice.run({"identify"}, false, {"--port", c.port, "--timeout", "100", "--tries", "1"});
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_TRUE(has(result.err, c.says)) << result.err;
        EXPECT_TRUE(has(result.err, c.port.substr(0, c.port.find(':') + 3))) << result.err;
        EXPECT_LT(seconds, 10) << result.err;
    }
    ::close(silent);
}

// How many times each register was asked to be written in the simulator's trace `heard`.
std::map<std::string, int> writesIn(const std::string& heard)
{
    std::map<std::string, int> writes;
    const std::regex request(R"(\| write (\d+) x)");
    for (auto it = std::sregex_iterator(heard.begin(), heard.end(), request); it != std::sregex_iterator(); ++it)
        ++writes[(*it)[1]];
    return writes;
}

// A server whose serial line another master holds says so and hangs up: the tool passes its words on.
TEST(CliNetwork, AServerBusyWithAnotherMasterIsNamedAsSuch)
{
    ServedLine served;
    ASSERT_TRUE(served.started()) << served.line.sim->errors();
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(served.server.rawPort()));
    ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::string& port : {served.server.telnetAddress(), served.server.rawAddress()}) {
        SCOPED_TRACE(port);
        const CliResult result = served.run({"identify"}, port);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_TRUE(has(result.err, "Unable to open " + port + ": the server closed the connection at once (")) << result.err;
    }
    ::close(other);
}

// The server dies half-way through a write: told once, in the system's words;
// the rest fails at once, nothing is sent twice, and the error log names what
// was not written.
TEST(CliNetwork, AServerKilledMidWriteEndsWithThreeAndAnErrorLog)
{
    ServedLine served({"--model", "S482-P", "--verbose"});
    ASSERT_TRUE(served.started()) << served.line.sim->errors();
    const std::string address = served.server.rawAddress();
    const std::string file = served.line.ports.file("device.kvc");
    ASSERT_EQ(served.run({"read", "--out", file}, address).status, 0);
    // A whole write first: some registers are written more than once by design.
    std::size_t heardBefore = served.line.sim->errors().size();
    ASSERT_EQ(served.run({"write", file, "--yes"}, address).status, 0);
    const std::string whole = served.line.sim->errors();
    const std::map<std::string, int> wholeWrites = writesIn(whole.substr(heardBefore));
    heardBefore = whole.size();

    CliRunOptions options;
    // Half-way through the write: the request for register 1498.
    options.whenErrHolds = " S= 01 10 05 DA";
    options.then = [&](pid_t) { served.server.kill(); };
    const CliResult write = served.run({"write", file, "--yes", "--verbose"}, address, options);
    EXPECT_EQ(write.status, 3) << write.err;
    EXPECT_EQ(countOf(write.err, "The network port " + address + " is no longer available: "), 1) << write.err;
    const std::string log = errorLogOf(write.err);
    ASSERT_FALSE(log.empty()) << write.err;
    EXPECT_TRUE(has(readFile(log), ", Error: ")) << readFile(log);
    std::error_code ignored;
    std::filesystem::remove(log, ignored);

    const std::map<std::string, int> cutWrites = writesIn(served.line.sim->errors().substr(heardBefore));
    EXPECT_FALSE(cutWrites.empty());
    EXPECT_LT(cutWrites.size(), wholeWrites.size());
    for (const auto& [reg, count] : cutWrites) {
        const auto whole = wholeWrites.find(reg);
        EXPECT_LE(count, whole == wholeWrites.end() ? 0 : whole->second) << "register " << reg;
    }
}

namespace {

// The simulator's own raw server on the loopback address `host`: one master after another, each finds the
// device as the last one left it.
void readWriteThroughTheSimulatorsServer(const std::string& host, const std::string& shownHost)
{
    testsupport::TempDir dir;
    simtest::SimProcess sim({"--library", simtest::shippedLibrary(), "--tcp", "0", "--tcp-host", host, "--serial",
                             "31", "--dump", dir.file("dump.txt")});
    ASSERT_TRUE(sim.started()) << sim.errors();
    ASSERT_EQ(sim.port().rfind("tcp://" + shownHost + ":", 0), 0u) << sim.port();
    dir.write("no-settings.ini", "");
    const std::vector<std::string> line = {"--port", sim.port(), "--settings", dir.file("no-settings.ini"),
                                           "--timeout", "300"};
    std::vector<std::string> args = {"read", "--out", dir.file("device.kvc")};
    args.insert(args.end(), line.begin(), line.end());
    const CliResult read = clitest::runCli(args);
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(valueIn(dir.file("device.kvc"), "SERIALNO"), "31");
    args = {"write", edited(dir.file("device.kvc"), {{"TAGNUMBER", "9"}}), "--yes"};
    args.insert(args.end(), line.begin(), line.end());
    const CliResult write = clitest::runCli(args);
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(simtest::dumpValue(sim.dump(dir.file("dump.txt")), "TAGNUMBER"), "9");
}

// Why this machine cannot listen on ::1, or "" when it can.
std::string ipv6LoopbackMissing()
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const std::string reason = bound ? std::string() : std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return reason;
}

}  // namespace

TEST(CliNetwork, TheSimulatorServesATcpPortOfItsOwn) { readWriteThroughTheSimulatorsServer("127.0.0.1", "127.0.0.1"); }

// An IPv6 host travels in brackets from the command line to the connection.
TEST(CliNetwork, ReadAndWriteOverTheIpv6Loopback)
{
    if (const std::string missing = ipv6LoopbackMissing(); !missing.empty())
        GTEST_SKIP() << "this machine has no IPv6 loopback address ::1 to listen on (" << missing << ")";
    readWriteThroughTheSimulatorsServer("::1", "[::1]");
}
