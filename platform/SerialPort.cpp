#include "platform/SerialPort.h"

#include "platform/CustomBaud.h"
#include "platform/ExclusiveLines.h"
#include "platform/PollDeadline.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = LineClock;

// A USB serial adapter reports the output drained once it holds the bytes, not
// once they have left its own transmitter.
bool drainReturnsEarly(int fd)
{
    char target[256] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(link.c_str(), target, sizeof target - 1) <= 0) return false;
    const std::string path = target;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
}

bool standardSpeed(int baud, speed_t& speed)
{
    switch (baud) {
    case 1200: speed = B1200; return true;
    case 2400: speed = B2400; return true;
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
    }
}

int baudOf(speed_t speed)
{
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

}  // namespace

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const std::string& path, int& error)
{
    close();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    if (!::isatty(fd)) {
        error = ENOTTY;
        ::close(fd);
        return false;
    }
    // Not shared: a second open of the same line fails as it would elsewhere.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
        error = errno;
        ::close(fd);
        return false;
    }
    // TIOCEXCL does not keep out a process with root rights; the advisory
    // lock does, against every program that locks its lines the same way.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        error = EBUSY;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    noteExclusiveLine(fd);
    drainReturnsEarly_ = drainReturnsEarly(fd);
    configureRts();
    setLowLatency();
    clearInterrupt();
    return true;
}

void SerialPort::close()
{
    if (fd_ < 0) return;
    restoreRts();
    ::tcflush(fd_, TCIOFLUSH);
    forgetExclusiveLine(fd_);
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    rts_ = RtsControl::None;
}

void SerialPort::configureRts()
{
    rts_ = RtsControl::None;
    rs485Saved_ = false;
    serial_rs485 rs485 {};
    if (::ioctl(fd_, TIOCGRS485, &rs485) == 0) {
        static_assert(sizeof(rs485) <= sizeof(savedRs485_));
        std::memcpy(savedRs485_, &rs485, sizeof(rs485));
        rs485Saved_ = true;
        rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        rs485.flags &= ~static_cast<__u32>(SER_RS485_RTS_AFTER_SEND);
        rs485.delay_rts_before_send = 0;
        rs485.delay_rts_after_send = 0;
        if (::ioctl(fd_, TIOCSRS485, &rs485) == 0) {
            rts_ = RtsControl::Kernel;
            return;
        }
        rs485Saved_ = false;
    }
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
        rts_ = RtsControl::ByHand;
        setRts(false);
    }
}

void SerialPort::restoreRts()
{
    if (rs485Saved_) {
        serial_rs485 rs485 {};
        std::memcpy(&rs485, savedRs485_, sizeof(rs485));
        ::ioctl(fd_, TIOCSRS485, &rs485);
        rs485Saved_ = false;
    }
}

void SerialPort::setLowLatency()
{
    // USB adapters otherwise hold short replies back for up to 16 ms.
    serial_struct serial {};
    if (::ioctl(fd_, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd_, TIOCSSERIAL, &serial);
    }
}

bool SerialPort::applyLineSettings(const LineSettings& settings, int& error, std::string& failedStep)
{
    error = 0;
    failedStep.clear();
    if (fd_ < 0) {
        error = EBADF;
        failedStep = "apply";
        return false;
    }
    const bool validShape = (settings.parity == 'N' || settings.parity == 'E' || settings.parity == 'O') &&
                            (settings.dataBits == 7 || settings.dataBits == 8) &&
                            (settings.stopBits == 1 || settings.stopBits == 2) && settings.baud > 0;
    if (!validShape) {
        error = EINVAL;
        failedStep = "parse";
        return false;
    }
    termios tio {};
    if (::tcgetattr(fd_, &tio) != 0) {
        error = errno;
        failedStep = "apply";
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK | ISTRIP);
    tio.c_iflag |= IGNBRK;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    tio.c_cflag |= settings.dataBits == 7 ? CS7 : CS8;
    if (settings.parity != 'N') tio.c_cflag |= PARENB;
    if (settings.parity == 'O') tio.c_cflag |= PARODD;
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    speed_t speed = B9600;
    const bool standard = standardSpeed(settings.baud, speed);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
        error = errno;
        failedStep = "apply";
        return false;
    }
    if (!standard) {
        if (const int e = setCustomBaud(fd_, settings.baud)) {
            error = e;
            failedStep = "apply";
            return false;
        }
    }
    const int bits = 1 + settings.dataBits + (settings.parity != 'N' ? 1 : 0) + settings.stopBits;
    characterMicros_ = (bits * 1000000L + settings.baud - 1) / settings.baud;
    // DTR stays asserted for as long as the port is open.
    int dtr = TIOCM_DTR;
    ::ioctl(fd_, TIOCMBIS, &dtr);
    return true;
}

bool lineSettingsOf(int fd, LineSettings& settings)
{
    termios tio {};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0) return false;
    settings.baud = baudOf(::cfgetospeed(&tio));
    if (settings.baud == 0) settings.baud = readCustomBaud(fd);
    settings.dataBits = (tio.c_cflag & CSIZE) == CS7 ? 7 : 8;
    settings.parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    settings.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return true;
}

bool SerialPort::currentLineSettings(LineSettings& settings) const { return lineSettingsOf(fd_, settings); }

void SerialPort::setRts(bool raised)
{
    if (fd_ < 0 || rts_ != RtsControl::ByHand) return;
    int rts = TIOCM_RTS;
    ::ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &rts);
}

bool SerialPort::writeAll(const std::uint8_t* data, std::size_t length, std::size_t& written, int& error,
                          int timeoutMs)
{
    written = 0;
    error = 0;
    if (fd_ < 0) {
        error = EBADF;
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (written < length) {
        const ssize_t n = ::write(fd_, data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            error = errno;
            return false;
        }
        pollfd p {fd_, POLLOUT, 0};
        if (passed(deadline) || (pollUntil(&p, 1, deadline) == 0 && passed(deadline))) {
            error = ETIMEDOUT;
            return false;
        }
    }
    return true;
}

bool SerialPort::drainOutput()
{
    if (fd_ < 0) return true;
    // tcdrain() waits without a limit and cannot be interrupted: an adapter
    // that stopped sending would hold the worker, and with it the closing of
    // the port and the program's exit, for ever. So the output queue is
    // watched against a deadline first, and tcdrain() only waits out the
    // last character.
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) {
        const long sendingMicros = static_cast<long>(queued) * characterMicros_.load();
        const auto deadline = Clock::now() + std::chrono::microseconds(2 * sendingMicros) + std::chrono::seconds(1);
        while (queued > 0) {
            if (passed(deadline)) return false;
            // Half the time the queue still needs, so that its end is seen
            // within a fraction of a character: RTS keyed by hand must drop
            // before a quick device answers.
            const long stepMicros = std::max(200L, static_cast<long>(queued) * characterMicros_.load() / 2);
            pollfd wake {wakeFd_, POLLIN, 0};
            if (pollUntil(&wake, 1, std::min(deadline, Clock::now() + std::chrono::microseconds(stepMicros))) > 0)
                return false;  // a caller wants the line back
            if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) break;
        }
    }
    ::tcdrain(fd_);
    return true;
}

bool SerialPort::endTransmission()
{
    const bool drained = drainOutput();
    if (fd_ < 0 || rts_ != RtsControl::ByHand) return drained;
    if (drainReturnsEarly_) {
        const timespec character{0, characterMicros_.load() * 1000};
        ::clock_nanosleep(CLOCK_MONOTONIC, 0, &character, nullptr);
    }
    setRts(false);
    return drained;
}

void SerialPort::purgeInput()
{
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

int SerialPort::bytesWaiting() const
{
    int count = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &count) != 0) return 0;
    return count;
}

std::size_t SerialPort::readWaiting(std::uint8_t* buffer, std::size_t capacity)
{
    if (fd_ < 0) return 0;
    const ssize_t n = ::read(fd_, buffer, capacity);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

ssize_t SerialPort::readSome(std::uint8_t* buffer, std::size_t capacity) { return ::read(fd_, buffer, capacity); }

int SerialPort::hangUpError()
{
    // The read tells how the line died; a dead terminal that says nothing is an I/O error.
    std::uint8_t scratch[64];
    const ssize_t n = ::read(fd_, scratch, sizeof scratch);
    return n < 0 && errno != EAGAIN && errno != EINTR ? errno : EIO;
}

WaitOutcome SerialPort::waitForInput(int timeoutMs, int& error)
{
    error = 0;
    if (fd_ < 0) {
        error = EBADF;
        return WaitOutcome::HungUp;
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int ready = pollUntil(fds, 2, Clock::now() + std::chrono::milliseconds(timeoutMs));
    if (ready <= 0) return WaitOutcome::TimedOut;
    if (fds[1].revents & POLLIN) return WaitOutcome::Interrupted;
    // A dead line reports input too, for ever: the hang-up must be looked at first.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        error = hangUpError();
        return WaitOutcome::HungUp;
    }
    return WaitOutcome::Input;
}

}  // namespace platform
