/*
 * These tests check the advice shown when a serial port fails to open. owningGroup names the group
 * that owns a device file, and gives an empty string for a missing one. openFailureAdvice turns an
 * errno value into a message that names the device. For EACCES the message depends on whether the
 * owning group is root.
 */
#include "platform/PortAccess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <unistd.h>

namespace {

TEST(PortAccess, TellsWhatToDoForEachReasonAPortWouldNotOpen)
{
    testsupport::TempDir dir;
    const std::string device = dir.write("ttyUSB0", "");
    // The temporary device file is expected to belong to the process's own group.
    const struct group* own = ::getgrgid(::getgid());
    ASSERT_NE(own, nullptr);
    const std::string group = own->gr_name;
    EXPECT_EQ(platform::owningGroup(device), group);
    EXPECT_EQ(platform::owningGroup(dir.file("missing")), "");

    const struct {
        int error;
        std::string expected;
    } cases[] = {
        {EBUSY, device + " is in use by another program. Close the port there, then Connect again."},
        {ENOENT, device + " is not there (adapter unplugged?)."},
        {EIO, device + ": Input/output error."},
        {ENOTTY, device + " is no serial line."},
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::openFailureAdvice(device, c.error), c.expected) << c.error;
    // A link in the ports folder: the advice names the device it leads to.
    const std::string link = dir.file("COM5");
    ASSERT_EQ(::symlink(device.c_str(), link.c_str()), 0);
    // The advice for a link names the device the link points to, not the link itself.
    EXPECT_EQ(platform::openFailureAdvice(link, EBUSY), cases[0].expected);

    const std::string denied = platform::openFailureAdvice(device, EACCES);
    // A root-owned device gives the ask-the-administrator message. Any other group gives a usermod
    // command for joining it.
    if (group == "root") {
        EXPECT_EQ(denied, "You may not use " + device + ". Ask your administrator for access to it.");
    } else {
        EXPECT_NE(denied.find("belongs to the group " + group), std::string::npos) << denied;
        EXPECT_NE(denied.find("sudo usermod -aG " + group + " $USER"), std::string::npos) << denied;
    }
}

TEST(PortAccess, NamesTheSerialGroupOfARealDevice)
{
    // Debian gives serial devices to "dialout"; where a machine has none, there is nothing to check.
    const std::string device = "/dev/ttyS0";
    const std::string group = platform::owningGroup(device);
    // Without a group-owned /dev/ttyS0 there is nothing to compare against, so the test is
    // skipped.
    if (group.empty() || group == "root") GTEST_SKIP() << "no serial device owned by a group here";
    const std::string advice = platform::openFailureAdvice(device, EACCES);
    EXPECT_EQ(advice, "You may not use /dev/ttyS0: it belongs to the group " + group +
                          ". Join the group with\n    sudo usermod -aG " + group + " $USER\nthen log out and in again.");
}

}  // namespace
