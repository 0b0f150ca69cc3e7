#include "platform/NetworkPorts.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kRawScheme = "tcp://";
constexpr const char* kTelnetScheme = "rfc2217://";

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Entries are only ever appended, so an index, and with it a port number, never changes once
// given.
struct Registry {
    std::mutex mutex;
    std::vector<std::string> addresses;  // index + kFirstNetworkPort is the number
};

Registry& registry()
{
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static Registry instance;
    return instance;
}

}  // namespace

std::string NetworkAddress::text() const
{
    // An IPv6 host holds colons itself, so brackets keep the port's colon unambiguous, and
    // parseNetworkAddress reads the text back to the same host.
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return std::string(kind == NetworkKind::Raw ? kRawScheme : kTelnetScheme) + shownHost + ":" + std::to_string(port);
}

bool looksLikeNetworkAddress(const std::string& text)
{
    const std::string start = lower(text.substr(0, 10));
    return start.rfind(kRawScheme, 0) == 0 || start.rfind(kTelnetScheme, 0) == 0;
}

std::string tcpPortProblem(const std::string& port)
{
    // Five digits at most keeps stoi from overflowing, and signs, spaces and empty text never
    // reach it; "080" gives 80 and is taken, while "65536" and "-1" both get the message.
    const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    const int number = digits ? std::stoi(port) : 0;
    return number < 1 || number > 65535 ? "the port number must be 1 to 65535" : "";
}

bool parseNetworkAddress(const std::string& text, NetworkAddress& address, std::string& error)
{
    const std::string start = lower(text.substr(0, 10));
    std::string rest;
    if (start.rfind(kRawScheme, 0) == 0) {
        address.kind = NetworkKind::Raw;
        // 6 and 10 are the lengths of the two schemes, cut from the original text so the host is
        // not lowered.
        rest = text.substr(6);
    } else if (start.rfind(kTelnetScheme, 0) == 0) {
        address.kind = NetworkKind::Rfc2217;
        rest = text.substr(10);
    } else {
        error = text + " is no network port (tcp://HOST:PORT or rfc2217://HOST:PORT).";
        return false;
    }
    std::string host;
    std::string port;
    // Bracketed form: "[fe80::1]:502" finds ']' at 8, giving host "fe80::1" and port "502".
    if (!rest.empty() && rest[0] == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            error = text + ": the host in brackets must be followed by :PORT.";
            return false;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        // The last colon splits host from port, so "plc:502" gives "plc" and "502", and an
        // unbracketed "::1:502" gives host "::1".
        const auto colon = rest.rfind(':');
        if (colon == std::string::npos) {
            error = text + ": the port number is missing (HOST:PORT).";
            return false;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    // Beyond being non-empty, the host is only checked for spaces, slashes and tabs.
    if (host.empty() || host.find_first_of(" /\t") != std::string::npos) {
        error = text + ": the host name is missing or not valid.";
        return false;
    }
    if (const std::string problem = tcpPortProblem(port); !problem.empty()) {
        error = text + ": " + problem + ".";
        return false;
    }
    address.host = host;
    // The port already passed tcpPortProblem, so stoi cannot throw here.
    address.port = std::stoi(port);
    return true;
}

int networkPortNumber(const std::string& text)
{
    NetworkAddress address;
    std::string ignored;
    // The reason is not needed; any text that does not parse maps to 0.
    if (!parseNetworkAddress(text, address, ignored)) return 0;
    const std::string canonical = address.text();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = std::find(r.addresses.begin(), r.addresses.end(), canonical);
    // The first address registered gets 256 and the next 257; asking for the first again returns
    // 256.
    if (found != r.addresses.end()) return kFirstNetworkPort + static_cast<int>(found - r.addresses.begin());
    r.addresses.push_back(canonical);
    return kFirstNetworkPort + static_cast<int>(r.addresses.size()) - 1;
}

bool isNetworkPort(int portNumber) { return !networkPortAddress(portNumber).empty(); }

std::string networkPortAddress(int portNumber)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const int index = portNumber - kFirstNetworkPort;
    // COM numbers below kFirstNetworkPort and numbers not yet handed out both give "".
    if (index < 0 || index >= static_cast<int>(r.addresses.size())) return {};
    return r.addresses[static_cast<std::size_t>(index)];
}

std::string portDisplayName(int portNumber)
{
    const std::string address = networkPortAddress(portNumber);
    // Any number without an address is shown as COMn, even one out of the COM range, e.g. an
    // unregistered 300 gives "COM300".
    return address.empty() ? "COM" + std::to_string(portNumber) : address;
}

}  // namespace platform
