/*
 * Plays a serial device for tests. It opens a raw pseudo-terminal, links its slave as COMn in a
 * ports folder named by SETWRIGHT_PORTS_DIR, and runs a thread on the master end. That thread
 * gathers bytes into request frames, records each with its time, and answers through a responder
 * or a script. Setters and readers on the test thread share one mutex with the serving thread,
 * which copies what it needs under the lock and then works without it. An eventfd stops the thread
 * and cuts short any pause; hangUp joins the thread before the descriptors close.
 */
#include "support/PtyPeer.h"

#include "modbus/ModbusCodec.h"
#include "platform/SerialPort.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

// ports_ is declared before portsDir_, so its path already exists when the initialiser reads it.
PtyPeer::PtyPeer(int portNumber, bool asciiFraming, const std::string& portsFolder)
    : portsDir_(portsFolder.empty() ? ports_.path() : portsFolder), ascii_(asciiFraming)
{
    // cfmakeraw turns off echo and line editing, so bytes pass through the terminal exactly as
    // written.
    termios raw {};
    ::cfmakeraw(&raw);
    if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
    // Keeping our own slave descriptor open means the master never sees a
    // hang-up while the port under test is closed and reopened.
    const std::string link = portsDir_ + "/COM" + std::to_string(portNumber);
    ::unlink(link.c_str());
    // The link names the slave side of the pair; the program under test opens that path, while
    // this peer reads and writes the master.
    terminal_ = ::ptsname(master_);
    // The unlink just before this lets the link replace one of the same name, because symlink
    // fails on a name that already exists.
    if (::symlink(terminal_.c_str(), link.c_str()) != 0) throw std::runtime_error("symlink failed");
    // The earlier value is saved so the destructor can restore it, or remove the variable if there
    // was none.
    if (const char* old = std::getenv("SETWRIGHT_PORTS_DIR")) {
        hadPortsDir_ = true;
        previousPortsDir_ = old;
    }
    ::setenv("SETWRIGHT_PORTS_DIR", portsDir_.c_str(), 1);
    // The counter is written once and never read, so it stays readable: after a stop, every poll
    // in serve and every pause sees it at once.
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    // The thread starts last, after every descriptor it uses is open.
    thread_ = std::thread([this] { serve(); });
}

PtyPeer::~PtyPeer()
{
    // The thread is joined before stopFd_ is closed, so it never polls a closed descriptor.
    hangUp();
    ::close(stopFd_);
    if (hadPortsDir_) ::setenv("SETWRIGHT_PORTS_DIR", previousPortsDir_.c_str(), 1);
    else ::unsetenv("SETWRIGHT_PORTS_DIR");
}

void PtyPeer::stopServing()
{
    // Not joinable after an earlier stop, so a second call, from the destructor after hangUp, does
    // nothing.
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stopFd_, &one, sizeof one);
    thread_.join();
}

void PtyPeer::hangUp()
{
    stopServing();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    // Setting -1 makes a second hangUp, from the destructor, skip the closes.
    slave_ = master_ = -1;
}

void PtyPeer::setResponder(Responder responder)
{
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

void PtyPeer::setScriptedResponder(ScriptedResponder responder)
{
    std::lock_guard lock(mutex_);
    scripted_ = std::move(responder);
}

void PtyPeer::setTiming(int delayMs, std::size_t splitAt, int pauseMs)
{
    std::lock_guard lock(mutex_);
    delayMs_ = delayMs;
    splitAt_ = splitAt;
    pauseMs_ = pauseMs;
}

void PtyPeer::setBusCheck(std::function<bool()> busFree)
{
    std::lock_guard lock(mutex_);
    busFree_ = std::move(busFree);
}

bool PtyPeer::pause(int ms) const
{
    if (ms <= 0) return true;
    pollfd stop {stopFd_, POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Rounded up to whole microseconds, so time left is never rounded down to zero before the
        // deadline. The loop also checks the deadline again after ppoll returns early, whether
        // from a signal or its own time-out.
        const auto left = std::chrono::ceil<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        // For example, 1,500,000 µs left gives {1 s, 500,000,000 ns}.
        const timespec wait{static_cast<time_t>(left.count() / 1000000), static_cast<long>(left.count() % 1000000) * 1000};
        const int ready = ::ppoll(&stop, 1, &wait, nullptr);
        if (ready > 0) return false;
    }
}

void PtyPeer::answer(const Frame& frame)
{
    // Settings are copied under the lock, so the waits below never hold the mutex and setters on
    // the test thread are not blocked.
    int delay = 0, pauseMs = 0;
    std::size_t splitAt = 0;
    std::function<bool()> busFree;
    {
        std::lock_guard lock(mutex_);
        delay = delayMs_;
        splitAt = splitAt_;
        pauseMs = pauseMs_;
        busFree = busFree_;
    }
    if (!pause(delay)) return;
    if (busFree && !busFree()) return;
    // With splitAt 3, an 8-byte answer goes out as 3 bytes, a pause of pauseMs, then 5 bytes. Only
    // the second write is timed in answerTimes.
    if (splitAt == 0 || frame.size() <= splitAt) {
        sendLast(frame);
        return;
    }
    sendRaw(Frame(frame.begin(), frame.begin() + static_cast<long>(splitAt)));
    if (!pause(pauseMs)) return;
    sendLast(Frame(frame.begin() + static_cast<long>(splitAt), frame.end()));
}

// The answer's time is taken before its last bytes go out: on a busy machine
// this thread may be put aside between the write and the clock, and a time
// taken after it could fall later than the master already had the answer.
void PtyPeer::sendLast(const Frame& bytes)
{
    const auto before = Clock::now();
    sendRaw(bytes);
    std::lock_guard lock(mutex_);
    answerTimes_.push_back(before);
}

bool PtyPeer::play(const Script& script)
{
    for (std::size_t k = 0; k < script.size(); ++k) {
        // A piece with afterMs 0 or less goes out at once.
        if (!pause(script[k].afterMs)) return false;
        if (k + 1 == script.size())
            sendLast(script[k].bytes);
        else
            sendRaw(script[k].bytes);
    }
    return true;
}

void PtyPeer::sendRaw(const Frame& bytes) { [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size()); }

std::vector<Frame> PtyPeer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<PtyPeer::Clock::time_point> PtyPeer::requestTimes() const
{
    std::lock_guard lock(mutex_);
    return requestTimes_;
}

std::vector<PtyPeer::Clock::time_point> PtyPeer::answerTimes() const
{
    std::lock_guard lock(mutex_);
    return answerTimes_;
}

bool PtyPeer::waitForRequests(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

int PtyPeer::lineSpeed() const
{
    platform::LineSettings settings;
    // The slave shares the terminal settings the program under test set on its own open of the
    // same path. The result is 0 when they cannot be read.
    return platform::lineSettingsOf(slave_, settings) ? settings.baud : 0;
}

bool PtyPeer::frameComplete(const Frame& pending) const
{
    // RTU: a frame that ends in its own CRC gives a CRC of 0 over the whole; 4 bytes is the
    // shortest length tested.
    if (ascii_) return !pending.empty() && pending.back() == '\n';
    // RTU: a whole request is recognised by its CRC.
    return pending.size() >= 4 && modbus::ModbusCrc16(pending.data(), pending.size()) == 0;
}

void PtyPeer::serve()
{
    Frame pending;
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // EINTR falls through: the revents checks below find nothing and the loop polls again.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) return;
        if (!(fds[0].revents & POLLIN)) continue;
        std::uint8_t chunk[600];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) continue;
        // Bytes build up across reads until a frame is complete, so a request split over several
        // reads is still seen whole.
        pending.insert(pending.end(), chunk, chunk + n);
        if (!frameComplete(pending)) continue;

        const Frame request = pending;
        pending.clear();
        Responder responder;
        ScriptedResponder scripted;
        int number = 0;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            requestTimes_.push_back(Clock::now());
            // Requests are numbered from 1, in the order they arrived.
            number = static_cast<int>(requests_.size());
            responder = responder_;
            scripted = scripted_;
        }
        // Wakes waitForRequests after the lock is released.
        changed_.notify_all();
        // When a scripted responder is set, it is used and the plain responder is ignored.
        if (scripted) {
            // A stop during the script ends the thread.
            if (!play(scripted(request, number))) return;
            continue;
        }
        if (!responder) continue;
        if (const auto reply = responder(request, number)) answer(*reply);
    }
}

Frame withCrc(Frame frame)
{
    const auto crc = modbus::ModbusCrc16(frame.data(), frame.size());
    // CRC low byte first, then high byte.
    frame.push_back(crc & 0xFF);
    frame.push_back(crc >> 8);
    return frame;
}

Frame asciiFrame(Frame binary)
{
    // The LRC goes in before encoding, so it is sent as hex text along with the data.
    binary.push_back(modbus::ModbusLrc(binary.data(), binary.size()));
    return modbus::EncodeAsciiFrame(binary.data(), binary.size());
}

Frame decodeAscii(const Frame& ascii)
{
    Frame copy = ascii;
    std::size_t length = 0;
    // CheckFrame works on the copy; on a non-zero result the request is returned empty, otherwise
    // only its first `length` bytes are kept.
    if (modbus::CheckFrame(modbus::ProtocolAscii, copy.data(), copy.size(), length) != 0) return {};
    copy.resize(length);
    return copy;
}

}  // namespace testsupport
