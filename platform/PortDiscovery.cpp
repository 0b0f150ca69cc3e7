/*
 * Lists the present COM ports from presentPorts and resolves each one's device path through links.
 * A display name is built from sysfs product and manufacturer strings, the device path and the COM
 * name. A device that has no such strings keeps only its path and COM name.
 */
#include "platform/PortDiscovery.h"

#include "platform/PortNames.h"

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string firstLineOf(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::string resolved(const std::string& path)
{
    std::error_code error;
    const auto target = fs::canonical(path, error);
    return error ? path : target.string();
}

}  // namespace

std::string deviceDescription(const std::string& devicePath)
{
    const std::string name = fs::path(devicePath).filename().string();
    if (name.empty()) return {};
    std::error_code error;
    // The sysfs tty entry's "device" link is resolved to the real device directory; a tty without
    // one, such as a pseudo-terminal, gets "".
    fs::path device = fs::canonical(fs::path("/sys/class/tty") / name / "device", error);
    if (error) return {};
    // A USB adapter's product and maker sit a few levels up, on the USB device itself.
    for (int level = 0; level < 4 && !device.empty() && device != device.root_path(); ++level) {
        const std::string product = firstLineOf(device / "product");
        if (!product.empty()) {
            const std::string maker = firstLineOf(device / "manufacturer");
            // The maker is left out when empty or already in the product: maker "FTDI" and product
            // "FTDI FT232R USB UART" give the product alone.
            if (maker.empty() || product.find(maker) != std::string::npos) return product;
            return maker + " " + product;
        }
        device = device.parent_path();
    }
    // An onboard UART has no product file anywhere up the chain, so it gets a generic label.
    if (name.rfind("ttyS", 0) == 0) return "Serial port";
    return {};
}

std::vector<PresentPort> discoverPorts()
{
    std::vector<PresentPort> ports;
    for (const int n : presentPorts()) {
        PresentPort port;
        port.number = n;
        port.name = "COM" + std::to_string(n);
        // When the path cannot be resolved, it is kept as given, so an entry still shows a path.
        port.devicePath = resolved(devicePathForPort(n));
        const std::string description = deviceDescription(port.devicePath);
        port.displayName = (description.empty() ? "" : description + " ") + port.devicePath + " (" + port.name + ")";
        ports.push_back(std::move(port));
    }
    return ports;
}

}  // namespace platform
