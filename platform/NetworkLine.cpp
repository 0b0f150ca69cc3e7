/*
 * Runs a Line over TCP, either as raw bytes or through the Telnet COM-port option, whose encoding
 * and option talk TelnetComPort handles. open() parses the address, resolves the name on a
 * detached thread within a time bound, tries each address within one connect deadline, then
 * listens for a server that refuses at once. Reads go through readSome(), which decodes Telnet and
 * answers its option talk. Every send goes through sendRaw() under sendMutex_, so those replies
 * cannot interleave with requests; telnet_ is guarded by telnetMutex_ because serverLineSettings()
 * reads it as well.
 */
#include "platform/NetworkLine.h"

#include "platform/PollDeadline.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// The answer of a name look-up, shared with the thread that asks: a resolver
// that hangs is left behind rather than waited for.
struct Lookup {
    // Shared between the caller and the look-up thread. When the caller stops waiting, the thread
    // still finishes, and whichever side lets go last frees the addresses in the destructor.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int status = 0;
    addrinfo* result = nullptr;
    ~Lookup()
    {
        if (result) ::freeaddrinfo(result);
    }
};

std::shared_ptr<Lookup> resolve(const std::string& host, int port, int boundMs)
{
    auto lookup = std::make_shared<Lookup>();
    // host and port are copied into the thread, which may outlive this call.
    std::thread([lookup, host, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        const int status = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &result);
        std::lock_guard lock(lookup->mutex);
        lookup->status = status;
        lookup->result = result;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The predicate guards against spurious wake-ups; a false result means the bound passed before
    // the look-up finished.
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return lookup->finished; }))
        return nullptr;
    return lookup;
}

}  // namespace

NetworkLine::~NetworkLine() { close(); }

std::string NetworkLine::openErrorText(int error) const
{
    return openFailure_.empty() ? std::string(std::strerror(error)) : openFailure_;
}

bool NetworkLine::open(const std::string& path, int& error)
{
    // Any earlier connection is dropped first, so open() also reopens.
    close();
    openFailure_.clear();
    // A wake-up meant for the connection before must not end this one's connecting.
    clearInterrupt();
    NetworkAddress address;
    std::string reason;
    if (!parseNetworkAddress(path, address, reason)) {
        error = EINVAL;
        openFailure_ = reason;
        return false;
    }
    kind_ = address.kind;
    if (!connectTo(address, error)) return false;
    // A raw server that closes at once is reported now. The Telnet path first resets telnet_, so
    // nothing from an earlier session remains, then sends its option requests and hears the
    // answer.
    if (kind_ == NetworkKind::Raw && !awaitServerGreeting(error)) {
        close();
        return false;
    }
    if (kind_ == NetworkKind::Rfc2217) {
        TelnetComPort::Bytes greeting;
        {
            std::lock_guard lock(telnetMutex_);
            telnet_ = TelnetComPort();
            greeting = telnet_.greeting();
        }
        if (!sendRaw(greeting.data(), greeting.size(), error, kConnectMs) || !awaitServerGreeting(error)) {
            close();
            return false;
        }
    }
    // awaitServerGreeting() returns true on an interrupt too; clearing it here keeps that
    // interrupt from ending the first read.
    clearInterrupt();
    return true;
}

bool NetworkLine::connectTo(const NetworkAddress& address, int& error)
{
    const auto lookup = resolve(address.host, address.port, kResolveMs);
    if (!lookup) {
        error = ETIMEDOUT;
        openFailure_ = "the host name " + address.host + " did not resolve within " +
                       std::to_string(kResolveMs / 1000) + " s";
        return false;
    }
    if (lookup->status != 0) {
        error = EHOSTUNREACH;
        openFailure_ = "the host name " + address.host + " does not resolve (" + ::gai_strerror(lookup->status) + ")";
        return false;
    }
    const auto deadline = LineClock::now() + std::chrono::milliseconds(kConnectMs);
    // Starts as ECONNREFUSED so that a look-up with no addresses still gives a reason.
    error = ECONNREFUSED;
    // All addresses share one deadline, so kConnectMs bounds the whole attempt rather than each
    // address.
    for (const addrinfo* a = lookup->result; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        int status = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (status != 0 && errno == EINPROGRESS) {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
            int ready = 0;
            do ready = pollUntil(fds, 2, deadline);
            while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                error = ETIMEDOUT;
            } else if (fds[1].revents & POLLIN) {
                error = EINTR;
            } else {
                socklen_t length = sizeof error;
                error = 0;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                status = error == 0 ? 0 : -1;
            }
        } else if (status != 0) {
            error = errno;
        }
        if (status == 0) {
            // Requests are a few bytes each: they must leave at once, not wait to be joined.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            fd_ = fd;
            error = 0;
            return true;
        }
        ::close(fd);
        // A timeout or an interrupt stops the loop, because the shared deadline is spent or the
        // line was asked back; any other failure moves on to the next address.
        if (error == ETIMEDOUT || error == EINTR) break;
    }
    // Only a timeout gets its own text; other errors are worded through openErrorText() with the
    // system's text.
    if (error == ETIMEDOUT)
        openFailure_ = "no connection to " + address.host + " port " + std::to_string(address.port) + " within " +
                       std::to_string(kConnectMs / 1000) + " s (" + std::strerror(ETIMEDOUT) + ")";
    return false;
}

bool NetworkLine::awaitServerGreeting(int& error)
{
    // A server busy with another master (or still closing the last one's
    // session) accepts, says why in a line of text and hangs up. That is told
    // now, in its words, not as a dead line at the first request. A Telnet
    // server speaks first and is heard out; a raw one is given a moment.
    const auto start = LineClock::now();
    auto deadline = start + std::chrono::milliseconds(kind_ == NetworkKind::Rfc2217 ? kGreetingMs : kRawGraceMs);
    // Only printable ASCII is kept, up to 200 characters. The bytes read here are consumed and
    // never reach a later read.
    std::string said;
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN | POLLRDHUP, 0}, {wakeFd_, POLLIN, 0}};
        const int ready = pollUntil(fds, 2, deadline);
        if (ready < 0 && errno == EINTR) continue;
        // Silence until the deadline, or an interrupt, counts as success: only a closed connection
        // or a read error counts as a refusal.
        if (ready <= 0 || (fds[1].revents & POLLIN)) return true;
        std::uint8_t bytes[256];
        const ssize_t n = readSome(bytes, sizeof bytes);
        if (n > 0) {
            for (ssize_t i = 0; i < n && said.size() < 200; ++i)
                if (bytes[i] >= 0x20 && bytes[i] < 0x7F) said += static_cast<char>(bytes[i]);
        } else if (n == 0 || errno != EAGAIN) {
            error = n == 0 ? ECONNRESET : errno;
            openFailure_ = "the server closed the connection at once (" +
                           (said.empty() ? std::string(std::strerror(error)) : said) + ")";
            return false;
        }
        // Once it has spoken, a short silence ends its greeting.
        deadline = std::min(deadline, LineClock::now() + std::chrono::milliseconds(kGreetingSilenceMs));
    }
}

void NetworkLine::close()
{
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
}

// The settings are remembered even on a raw connection, so currentLineSettings() reports what was
// asked; only a Telnet connection sends them to the server.
bool NetworkLine::applyLineSettings(const LineSettings& settings, int& error, std::string& failedStep)
{
    error = 0;
    failedStep.clear();
    applied_ = settings;
    if (kind_ != NetworkKind::Rfc2217) return true;  // the server's own settings hold the line
    const TelnetComPort::Bytes commands = TelnetComPort::lineCommands(settings);
    if (!sendRaw(commands.data(), commands.size(), error, kConnectMs)) {
        failedStep = "apply";
        return false;
    }
    return true;
}

bool NetworkLine::currentLineSettings(LineSettings& settings) const
{
    if (fd_ < 0) return false;
    // The requested settings, not confirmed ones; serverLineSettings() gives what the server
    // reported.
    settings = applied_;
    return true;
}

bool NetworkLine::serverLineSettings(LineSettings& settings) const
{
    std::lock_guard lock(telnetMutex_);
    // False until the server has reported its line at least once.
    if (kind_ != NetworkKind::Rfc2217 || telnet_.serverReports() == 0) return false;
    settings = telnet_.serverLine();
    return true;
}

bool NetworkLine::sendRaw(const std::uint8_t* data, std::size_t length, int& error, int timeoutMs)
{
    std::lock_guard lock(sendMutex_);
    error = 0;
    if (fd_ < 0) {
        error = EBADF;
        return false;
    }
    const auto deadline = LineClock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE. A zero-length
        // send, EAGAIN or EINTR falls through to wait for room.
        const ssize_t n = ::send(fd_, data + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            error = errno;
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        // A poll that returns zero before the deadline only loops again; the send fails only once
        // the deadline has passed.
        if (passed(deadline) || (pollUntil(&p, 1, deadline) == 0 && passed(deadline))) {
            error = ETIMEDOUT;
            return false;
        }
    }
    return true;
}

bool NetworkLine::writeAll(const std::uint8_t* data, std::size_t length, std::size_t& written, int& error,
                           int timeoutMs)
{
    written = 0;
    bool ok = false;
    if (kind_ == NetworkKind::Rfc2217) {
        const TelnetComPort::Bytes escaped = TelnetComPort::escaped(data, length);
        ok = sendRaw(escaped.data(), escaped.size(), error, timeoutMs);
    } else {
        ok = sendRaw(data, length, error, timeoutMs);
    }
    // written is all or nothing: the full length on success and 0 on failure, even if part was
    // sent.
    if (ok) written = length;
    return ok;
}

ssize_t NetworkLine::readSome(std::uint8_t* buffer, std::size_t capacity)
{
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    if (kind_ == NetworkKind::Raw) return ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
    // Telnet only ever shrinks what it carries, so `capacity` raw bytes fit once decoded.
    std::uint8_t raw[512];
    // At most 512 raw bytes are read per call, whatever the capacity.
    const ssize_t n = ::recv(fd_, raw, std::min(capacity, sizeof raw), MSG_DONTWAIT);
    if (n <= 0) return n;
    TelnetComPort::Bytes data;
    TelnetComPort::Bytes reply;
    {
        std::lock_guard lock(telnetMutex_);
        telnet_.receive(raw, static_cast<std::size_t>(n), data, reply);
    }
    if (!reply.empty()) {
        int ignored = 0;
        // A failed reply is not reported here; a dead connection shows at the next read or wait.
        sendRaw(reply.data(), reply.size(), ignored, kConnectMs);
    }
    if (data.empty()) {
        // Reporting EAGAIN makes readFrame() wait again instead of treating this as end of file.
        errno = EAGAIN;  // only Telnet's own talk came
        return -1;
    }
    std::copy(data.begin(), data.end(), buffer);
    return static_cast<ssize_t>(data.size());
}

int NetworkLine::socketError() const
{
    int error = 0;
    socklen_t length = sizeof error;
    if (fd_ >= 0) ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    // ECONNRESET stands in for a connection that ended with no pending socket error, such as an
    // orderly close by the server.
    return error != 0 ? error : ECONNRESET;
}

int NetworkLine::endOfFileError() const { return socketError(); }

void NetworkLine::purgeInput()
{
    std::uint8_t scratch[512];
    while (fd_ >= 0) {
        const ssize_t n = readSome(scratch, sizeof scratch);
        if (n > 0) continue;
        // Input is read and discarded until the socket is empty. A read that brought only Telnet
        // talk carries on while raw bytes are still queued.
        if (n < 0 && errno == EAGAIN && bytesWaiting() > 0) continue;  // Telnet talk, more behind it
        break;
    }
}

int NetworkLine::bytesWaiting() const
{
    int count = 0;
    // Counts raw socket bytes, Telnet talk included, not decoded data.
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0) return 0;
    return count;
}

std::size_t NetworkLine::readWaiting(std::uint8_t* buffer, std::size_t capacity)
{
    const ssize_t n = readSome(buffer, capacity);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

WaitOutcome NetworkLine::waitForInput(int timeoutMs, int& error)
{
    error = 0;
    if (fd_ < 0) {
        error = EBADF;
        return WaitOutcome::HungUp;
    }
    pollfd fds[2] = {{fd_, POLLIN | POLLRDHUP, 0}, {wakeFd_, POLLIN, 0}};
    const int ready = pollUntil(fds, 2, LineClock::now() + std::chrono::milliseconds(timeoutMs));
    // A poll error is reported as a timeout as well.
    if (ready <= 0) return WaitOutcome::TimedOut;
    if (fds[1].revents & POLLIN) return WaitOutcome::Interrupted;
    // A closed connection stays readable for ever: what it still holds is
    // read first, then its end is the hang-up.
    const bool ended = fds[0].revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP);
    // A connection that has ended but still holds bytes gives Input, so those bytes are read
    // before the hang-up is reported.
    if (ended && bytesWaiting() == 0) {
        error = socketError();
        return WaitOutcome::HungUp;
    }
    return WaitOutcome::Input;
}

}  // namespace platform
