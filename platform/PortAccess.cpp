/*
 * Turns the errno of a failed port open into advice that names the device file a link leads to.
 * For a permission error, it looks up the group that owns the file and, unless that group is root
 * or unknown, suggests the command that joins it.
 */
#include "platform/PortAccess.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>

namespace platform {

std::string owningGroup(const std::string& devicePath)
{
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0) return {};
    const struct group* group = ::getgrgid(st.st_gid);
    // When the gid has no entry in the group database, the number itself is returned, so the
    // advice still names a group.
    return group && group->gr_name ? group->gr_name : std::to_string(st.st_gid);
}

std::string openFailureAdvice(const std::string& path, int error)
{
    // Name the device itself, not a link in the ports folder that leads to it.
    std::error_code failed;
    // When the path cannot be resolved, for example a dangling link, the path as given is named
    // instead.
    const auto target = std::filesystem::canonical(path, failed);
    const std::string devicePath = failed ? path : target.string();
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM: {
        const std::string group = owningGroup(devicePath);
        // Joining root, or an unnamed group, is no answer, so the user is sent to the
        // administrator.
        if (group.empty() || group == "root")
            return "You may not use " + devicePath + ". Ask your administrator for access to it.";
        return "You may not use " + devicePath + ": it belongs to the group " + group +
               ". Join the group with\n    sudo usermod -aG " + group +
               " $USER\nthen log out and in again.";
    }
    case EBUSY:
        return devicePath + " is in use by another program. Close the port there, then Connect again.";
    case ENOTTY:
        return devicePath + " is no serial line.";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return devicePath + " is not there (adapter unplugged?).";
    default:
        // Any other errno is described by the system's own message for it.
        return devicePath + ": " + std::strerror(error) + ".";
    }
}

}  // namespace platform
