// Debian's ser2net as a serial device server in front of a terminal (a
// simulator's or a scripted peer's pseudo-terminal), on the loopback address
// only: one port that carries the bytes unchanged and one with Telnet COM-port
// control (RFC 2217). Started for one test, always stopped.
#pragma once

#include "support/TempDir.h"

#include <string>
#include <sys/types.h>

namespace testsupport {

// A loopback TCP port nothing listens on now.
int freeLoopbackPort();
// Waits until something listens on the loopback `port`, without connecting to it.
bool loopbackPortListening(int port, int timeoutMs);

class Ser2netPeer {
public:
    // `line` is ser2net's line text for the raw port (the Telnet port starts
    // there too, until the master sets it), such as 9600n81. Without
    // `charDelay` the server passes the device's bytes on at once instead of
    // waiting two characters' time for more.
    explicit Ser2netPeer(const std::string& device, const std::string& line = "9600n81", bool charDelay = true);
    ~Ser2netPeer();
    Ser2netPeer(const Ser2netPeer&) = delete;
    Ser2netPeer& operator=(const Ser2netPeer&) = delete;

    bool started() const { return pid_ > 0 && rawPort_ > 0; }
    std::string rawAddress() const { return "tcp://127.0.0.1:" + std::to_string(rawPort_); }
    std::string telnetAddress() const { return "rfc2217://127.0.0.1:" + std::to_string(telnetPort_); }
    int rawPort() const { return rawPort_; }
    // The server dies at once, as a device server losing power does.
    void kill();
    void stop();
    // Serves again on the same ports, as a device server back from a power cut.
    bool restart();

private:
    bool start();

    TempDir folder_;
    pid_t pid_ = -1;
    int rawPort_ = 0;
    int telnetPort_ = 0;
};

}  // namespace testsupport
