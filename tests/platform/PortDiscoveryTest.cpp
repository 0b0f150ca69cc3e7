/*
 * These tests check port discovery against a fake ports folder and the machine's own serial nodes.
 * Each link in the folder is a port whose number comes from the link. A discovered port keeps the
 * link's target as its device path and is sorted by number. A dangling link is left out, as are
 * the kernel's placeholder serial nodes.
 */
#include "platform/PortDiscovery.h"
#include "PortsFolder.h"
#include "support/MachinePorts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Returns a pointer into ports, which is valid only while that vector lives, or null if no port
// has that number.
const platform::PresentPort* find(const std::vector<platform::PresentPort>& ports, int number)
{
    const auto it = std::find_if(ports.begin(), ports.end(), [&](const auto& p) { return p.number == number; });
    return it == ports.end() ? nullptr : &*it;
}

TEST(PortDiscovery, LinkedPortsShowTheirTargetAndComeInNumberOrder)
{
    testsupport::PortsFolder folder;
    const auto target = folder.dir.write("dev/ttyFAKE3", "");
    for (const int n : {10, 3, 1}) ASSERT_TRUE(folder.link(n, target));
    // The link for port 4 points at a file that does not exist, so discovery must not list port 4.
    ASSERT_TRUE(folder.link(4, folder.dir.file("dev/gone")));  // dangling: the device is unplugged

    const auto ports = platform::discoverPorts();
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(),
                               [](const auto& a, const auto& b) { return a.number < b.number; }));
    for (const int n : {1, 3, 10}) {
        const auto* port = find(ports, n);
        ASSERT_NE(port, nullptr) << n;
        EXPECT_EQ(port->name, "COM" + std::to_string(n));
        EXPECT_EQ(port->devicePath, target);
        // The display name is the target path followed by the COM name in brackets.
        EXPECT_EQ(port->displayName, target + " (COM" + std::to_string(n) + ")");
    }
    EXPECT_EQ(find(ports, 4), nullptr);
}

TEST(PortDiscovery, PlaceholderSerialNodesAreNoPorts)
{
    testsupport::MachinePortsVisible machinePorts;
    testsupport::PortsFolder empty;
    // The kernel makes /dev/ttyS0..31 whether or not a UART is behind them.
    for (const auto& port : platform::discoverPorts()) {
        // Only /dev/ttyS nodes are checked; the rfind at position 0 is a prefix test.
        if (port.devicePath.rfind("/dev/ttyS", 0) != 0) continue;
        // Strips the five characters of "/dev/" to get the name used under /sys/class/tty.
        const std::string name = port.devicePath.substr(5);
        std::FILE* f = std::fopen(("/sys/class/tty/" + name + "/type").c_str(), "r");
        int type = -1;
        if (f) {
            if (std::fscanf(f, "%d", &type) != 1) type = -1;
            std::fclose(f);
        }
        // A type that could not be read stays -1 and passes; only a type of 0 fails.
        EXPECT_NE(type, 0) << port.displayName;
        EXPECT_EQ(port.displayName.substr(0, 12), "Serial port ") << port.displayName;
    }
}

}  // namespace
