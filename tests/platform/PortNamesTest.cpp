/*
 * Checks how port numbers become device paths: a COMn entry in the folder named by
 * SETWRIGHT_PORTS_DIR comes first, and the system serial devices are used otherwise. It also
 * checks that presentPorts lists only the folder entries whose target exists. Each test sets the
 * variable through a scoped object, so each test sees only its own folder.
 */
#include "platform/PortNames.h"
#include "support/MachinePorts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using platform::devicePathForPort;

namespace {

struct PortsFolder {
    // dir is constructed before this body runs, so its path exists when the variable is set. The
    // destructor removes the variable so no later test inherits it.
    PortsFolder() { ::setenv("SETWRIGHT_PORTS_DIR", dir.path().c_str(), 1); }
    ~PortsFolder() { ::unsetenv("SETWRIGHT_PORTS_DIR"); }
    testsupport::TempDir dir;
};

}  // namespace

TEST(PortNames, SystemDevicesByNumber)
{
    // Here the same empty folder still yields the system device names. In
    // TestsSeeOnlyThePortsFolder, an empty folder alone maps every number into the folder.
    testsupport::MachinePortsVisible machinePorts;
    PortsFolder empty;
    // There are three blocks, each counted from zero: 1–32 map to ttyS, 33–96 to ttyUSB and 97–160
    // to ttyACM, so 34 gives ttyUSB1. Any other number gives an empty path.
    const struct {
        int port;
        const char* path;
    } cases[] = {
        {1, "/dev/ttyS0"},    {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"}, {96, "/dev/ttyUSB63"},
        {97, "/dev/ttyACM0"}, {160, "/dev/ttyACM63"}, {161, ""},           {0, ""},
        {256, ""},            {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(devicePathForPort(c.port), c.path) << c.port;
}

TEST(PortNames, PortsFolderComesFirstAndListsWhatExists)
{
    PortsFolder folder;
    const auto target = folder.dir.write("dev/fake-tty", "");
    ASSERT_EQ(::symlink(target.c_str(), folder.dir.file("COM9").c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), folder.dir.file("COM200").c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent", folder.dir.file("COM34").c_str()), 0);

    EXPECT_EQ(devicePathForPort(9), folder.dir.file("COM9"));
    EXPECT_EQ(devicePathForPort(200), folder.dir.file("COM200"));  // beyond the system ranges
    // A dangling link still claims its number: it stands for an unplugged device, not for ttyUSB1.
    EXPECT_EQ(devicePathForPort(34), folder.dir.file("COM34"));

    // presentPorts keeps 9 and 200 but not 34, whose link target does not exist, even though
    // devicePathForPort still returns COM34's path.
    const auto present = platform::presentPorts();
    EXPECT_NE(std::find(present.begin(), present.end(), 9), present.end());
    EXPECT_NE(std::find(present.begin(), present.end(), 200), present.end());
    EXPECT_EQ(std::find(present.begin(), present.end(), 34), present.end());
    EXPECT_TRUE(std::is_sorted(present.begin(), present.end()));
}

// What the test programs run with: an empty ports folder is no ports at all,
// whatever serial devices this machine has.
TEST(PortNames, TestsSeeOnlyThePortsFolder)
{
    PortsFolder empty;
    EXPECT_TRUE(platform::presentPorts().empty());
    for (const int port : {1, 33, 97}) EXPECT_EQ(devicePathForPort(port), empty.dir.file("COM" + std::to_string(port)));
    // 256 gets no path even from the folder, while 200 did.
    EXPECT_EQ(devicePathForPort(256), "");
}
