// Ports that are serial device servers on the network: tcp://HOST:PORT (the
// frames travel unchanged) and rfc2217://HOST:PORT (Telnet with COM-port
// control, so the line settings reach the server's serial line). The program
// numbers its ports; a network port gets a number above the COM numbers for
// as long as the program runs, so everything that holds a port number holds
// these too.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class NetworkKind { Raw, Rfc2217 };

struct NetworkAddress {
    NetworkKind kind = NetworkKind::Raw;
    std::string host;
    int port = 0;
    // tcp://HOST:PORT or rfc2217://HOST:PORT, an IPv6 host in brackets.
    std::string text() const;
};

constexpr int kFirstNetworkPort = 256;

// Whether `text` names a network port at all (by its scheme), well formed or not.
bool looksLikeNetworkAddress(const std::string& text);
// False with the reason in `error` for a text that is no network port.
bool parseNetworkAddress(const std::string& text, NetworkAddress& address, std::string& error);
// What is wrong with a TCP port number as typed ("the port number must be 1 to 65535"), "" when nothing is.
std::string tcpPortProblem(const std::string& port);

// The number of a network port, given one at the first ask; 0 for a text that is no network port.
int networkPortNumber(const std::string& text);
bool isNetworkPort(int portNumber);
// The address of a network port number ("" for any other number).
std::string networkPortAddress(int portNumber);
// "COMn", or the address of a network port.
std::string portDisplayName(int portNumber);

}  // namespace platform
