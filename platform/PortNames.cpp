#include "platform/PortNames.h"

#include "platform/NetworkPorts.h"

#include "platform/ProgramDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace platform {
namespace {

struct DeviceRange {
    const char* prefix;
    int firstPort;
    int count;
};

constexpr DeviceRange kRanges[] = {
    {"/dev/ttyS", 1, 32},
    {"/dev/ttyUSB", 33, 64},
    {"/dev/ttyACM", 97, 64},
};

std::string folderEntry(int portNumber) { return portsDirectory() + "/COM" + std::to_string(portNumber); }

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;  // follows links: a dangling link is no port
}

bool isRealSerialDevice(const std::string& path)
{
    // /dev/ttyS0..31 always exist on a PC; only those with a UART behind them
    // are ports. The kernel shows that as a "device" entry in sysfs.
    const auto name = std::filesystem::path(path).filename().string();
    if (name.rfind("ttyS", 0) != 0) return exists(path);
    std::error_code error;
    const auto sys = std::filesystem::path("/sys/class/tty") / name / "device" / "driver";
    if (!std::filesystem::exists(sys, error)) return false;
    const auto driver = std::filesystem::read_symlink(sys, error).filename().string();
    if (driver != "serial8250") return true;
    // The 8250 driver registers placeholders; a real one has a port type.
    std::FILE* f = std::fopen(("/sys/class/tty/" + name + "/type").c_str(), "r");
    if (!f) return false;
    int type = 0;
    const bool read = std::fscanf(f, "%d", &type) == 1;
    std::fclose(f);
    return read && type != 0;
}

// Test programs set this so that no test opens or lists this machine's own ports.
bool onlyPortsFolder()
{
    const char* only = std::getenv("SETWRIGHT_PORTS_FOLDER_ONLY");
    return only != nullptr && *only != '\0' && std::string(only) != "0";
}

}  // namespace

std::string portsDirectory()
{
    if (const char* dir = std::getenv("SETWRIGHT_PORTS_DIR"); dir && *dir) return dir;
    return programPath("ports");
}

std::string devicePathForPort(int portNumber)
{
    if (isNetworkPort(portNumber)) return networkPortAddress(portNumber);
    if (portNumber < 1 || portNumber > kMaxPortNumber) return {};
    const std::string entry = folderEntry(portNumber);
    struct stat st {};
    if (::lstat(entry.c_str(), &st) == 0 || onlyPortsFolder()) return entry;
    for (const auto& range : kRanges) {
        if (portNumber >= range.firstPort && portNumber < range.firstPort + range.count)
            return range.prefix + std::to_string(portNumber - range.firstPort);
    }
    return {};
}

std::vector<int> presentPorts()
{
    std::vector<int> ports;
    for (int n = 1; n <= kMaxPortNumber; ++n) {
        const std::string entry = folderEntry(n);
        if (exists(entry)) {
            ports.push_back(n);
            continue;
        }
        struct stat st {};
        if (::lstat(entry.c_str(), &st) == 0) continue;  // a dangling link hides the system device
        if (onlyPortsFolder()) continue;
        const std::string path = devicePathForPort(n);
        if (!path.empty() && isRealSerialDevice(path)) ports.push_back(n);
    }
    return ports;
}

}  // namespace platform
