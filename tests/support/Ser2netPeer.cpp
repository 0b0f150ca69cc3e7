/*
 * Runs the ser2net program as a child process for one test, in front of a given device. It binds
 * to two free loopback ports, a raw one and an RFC 2217 one, from a configuration written to a
 * temporary folder. start forks and executes the server, then waits until both ports appear in the
 * kernel's table of listening sockets. stop and kill end the child and reap it; restart reuses the
 * same configuration and ports.
 */
#include "support/Ser2netPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

bool exited(pid_t pid, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // WNOHANG keeps the loop polling every 5 ms; a true result means the child was also
        // reaped.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, which getsockname then reads back. The result is
    // 0 if either call fails.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool loopbackPortListening(int port, int timeoutMs)
{
    // The kernel's table of listening sockets: a probing connection would make
    // the server open its device, and a test's own connection could find it busy.
    char wanted[32];
    // The port is written in four upper-case hex digits as the table shows it, e.g. 9600 gives
    // ":2580".
    std::snprintf(wanted, sizeof wanted, ":%04X 00000000:0000 0A", port);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            std::ifstream in(table);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find(wanted) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

Ser2netPeer::Ser2netPeer(const std::string& device, const std::string& line, bool charDelay)
{
    rawPort_ = freeLoopbackPort();
    telnetPort_ = freeLoopbackPort();
    while (telnetPort_ == rawPort_) telnetPort_ = freeLoopbackPort();
    const std::string config = folder_.file("ser2net.yaml");
    // The options block is written only when chardelay is to be turned off.
    const std::string options = charDelay ? "" : "  options:\n    chardelay: false\n";
    std::ofstream(config) << "connection: &raw\n"
                          << "  accepter: tcp,127.0.0.1," << rawPort_ << "\n"
                          << "  connector: serialdev," << device << "," << line << ",local\n"
                          << options << "connection: &rfc2217\n"
                          << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << telnetPort_ << "\n"
                          << "  connector: serialdev," << device << "," << line << ",local\n"
                          << options;
    // A failed start sets the raw port to 0, so started() reports false.
    if (!start()) rawPort_ = 0;
}

bool Ser2netPeer::restart()
{
    stop();
    return start();
}

bool Ser2netPeer::start()
{
    const std::string config = folder_.file("ser2net.yaml");
    const std::string log = folder_.file("ser2net.log");
    std::fflush(nullptr);  // the child would write our buffered output a second time
    pid_ = ::fork();
    if (pid_ == 0) {
        // stderr truncates the log and stdout then appends, so both streams end up in one fresh
        // file.
        std::freopen(log.c_str(), "w", stderr);
        std::freopen(log.c_str(), "a", stdout);
        ::execlp("ser2net", "ser2net", "-n", "-d", "-c", config.c_str(), "-P", folder_.file("pid").c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The wait is up to 5 s for each port; on a time-out the child is stopped and reaped.
    if (pid_ < 0 || !loopbackPortListening(rawPort_, 5000) || !loopbackPortListening(telnetPort_, 5000)) {
        stop();
        return false;
    }
    return true;
}

Ser2netPeer::~Ser2netPeer() { stop(); }

void Ser2netPeer::kill()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void Ser2netPeer::stop()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // After 3 s without an exit, SIGKILL follows.
    if (!exited(pid_, 3000)) kill();
    pid_ = -1;
}

}  // namespace testsupport
