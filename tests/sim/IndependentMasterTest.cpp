// Masters that are not ours, pymodbus (RTU and ASCII) and mbpoll (RTU), talk
// to the simulator playing the shipped S482-P.
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

// Runs a command (bounded by timeout(1)) and returns its stdout lines.
std::vector<std::string> run(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* p = ::popen(("timeout 30 " + command + " 2>&1").c_str(), "r");
    if (!p) return lines;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    ::pclose(p);
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

class IndependentMasterTest : public ::testing::TestWithParam<std::string> {};

TEST_P(IndependentMasterTest, PymodbusReadsIdentityWritesParametersAndSeesExceptions)
{
    const std::string protocol = GetParam();
    testsupport::TempDir dir;
    const std::string link = dir.file("ports/COM9");
    const std::string dump = dir.file("dump.txt");
    simtest::SimProcess sim({"--model", "S482-P", "--version", "030700", "--serial", "12345", "--link", link,
                             "--protocol", protocol, "--library", simtest::shippedLibrary(), "--dump", dump});
    ASSERT_TRUE(sim.started()) << sim.errors();

    // TAGNUMBER is at 1650, 4 bytes; 1 is no register of the model.
    const auto lines = run("/usr/bin/python3 " SETWRIGHT_SOURCE_DIR "/tests/sim/pymodbus_peer.py " + link + " " + protocol +
                           " 1 read:165:2 read:162:2 read:4616:3 write:1650:0,4711 read:1650:2 read:1:1 read:165:126 "
                           "write:25:1");
    const std::vector<std::string> expected = {
        "ok 0 12345",
        "ok 0 30700",
        "ok 21300 14386 11600",  // "S4" "82" "-P"
        "ok",
        "ok 0 4711",
        "exception 2",
        "exception 3",
        "exception 3",
    };
    EXPECT_EQ(lines, expected) << joined(lines) << sim.errors();
    EXPECT_EQ(simtest::dumpValue(sim.dump(dump), "TAGNUMBER"), "4711");
}

INSTANTIATE_TEST_SUITE_P(Framings, IndependentMasterTest, ::testing::Values("rtu", "ascii"));

TEST(MbpollTest, ReadsSerialWritesRegistersAndSeesExceptions)
{
    testsupport::TempDir dir;
    const std::string link = dir.file("ports/COM9");
    const std::string dump = dir.file("dump.txt");
    simtest::SimProcess sim({"--model", "S482-P", "--serial", "12345", "--link", link, "--library",
                             simtest::shippedLibrary(), "--dump", dump});
    ASSERT_TRUE(sim.started()) << sim.errors();
    // mbpoll counts references from 1: register 165 is reference 166.
    const std::string base = "mbpoll -m rtu -a 1 -b 9600 -P none -d 8 -s 1 -t 4 -1 -o 1 ";

    const std::string serial = joined(run(base + "-r 166 -c 2 " + link));
    EXPECT_NE(serial.find("[167]: \t12345"), std::string::npos) << serial;
    EXPECT_NE(serial.find("[166]: \t0"), std::string::npos) << serial;

    const std::string version = joined(run(base + "-r 163 -c 2 " + link));
    EXPECT_NE(version.find("[164]: \t30702"), std::string::npos) << "the newest version the library has\n" << version;

    // Two values go out as function 16; TAGNUMBER is at 1650.
    const std::string write = joined(run(base + "-r 1651 " + link + " 0 815"));
    EXPECT_NE(write.find("Written 2 references"), std::string::npos) << write;
    EXPECT_EQ(simtest::dumpValue(sim.dump(dump), "TAGNUMBER"), "815");

    const std::string missing = joined(run(base + "-r 10000 -c 1 " + link));
    EXPECT_NE(missing.find("Illegal data address"), std::string::npos) << missing;
    // A single value goes out as function 6, which the instruments do not know.
    const std::string single = joined(run(base + "-r 1651 " + link + " 7"));
    EXPECT_NE(single.find("Illegal function"), std::string::npos) << single;
}

}  // namespace
