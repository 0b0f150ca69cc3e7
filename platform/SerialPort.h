// A serial line on POSIX: termios for the line settings, poll() for reads with
// a total and an inter-character time-out, and the kernel's RS-485 mode or
// hand-driven RTS for half-duplex adapters. Pseudo-terminals work too.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct LineSettings {
    int baud = 9600;
    char parity = 'N';  // 'N', 'E' or 'O'
    int dataBits = 8;   // 7 or 8
    int stopBits = 1;   // 1 or 2
};

// How the transmitter is keyed on a half-duplex line.
enum class RtsControl {
    Kernel,  // the driver raises RTS while it sends (RS-485 mode)
    ByHand,  // we raise RTS before sending and drop it after the output drained
    None,    // the driver has no RTS at all (a pseudo-terminal)
};

// HungUp: the far end is gone (adapter unplugged, pseudo-terminal closed); the
// line stays dead until it is closed and opened again.
enum class ReadOutcome { Complete, TimedOut, Interrupted, HungUp, Error };
enum class WaitOutcome { Input, Interrupted, TimedOut, HungUp };

// Length of the complete frame at the start of `data`, or 0 while the bytes
// cannot tell yet (or never will: then the line's silence ends the frame).
using FrameEnd = std::function<std::size_t(const std::uint8_t* data, std::size_t length)>;

// Errors that mean the far end of the line is gone, not that one call failed.
bool isLineGoneError(int error);

// The line settings a terminal device holds now. False when `fd` is no terminal.
bool lineSettingsOf(int fd, LineSettings& settings);

class SerialPort {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens for exclusive reading and writing. On failure returns false with errno in `error`.
    bool open(const std::string& path, int& error);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    RtsControl rtsControl() const { return rts_; }

    // Raw 8-bit line, no flow control, DTR asserted. `failedStep` is
    // "parse" when the settings cannot be expressed, "apply" when the driver refused them.
    bool applyLineSettings(const LineSettings& settings, int& error, std::string& failedStep);
    bool currentLineSettings(LineSettings& settings) const;

    void setRts(bool raised);
    // Waits until the output has left the transmitter, then drops RTS when we
    // key it by hand. A USB adapter's drain returns while its own buffer still
    // sends, so there RTS stays up for one character longer. False when the
    // output did not leave (see drainOutput); RTS is dropped all the same.
    bool endTransmission();
    // Writes everything, waiting for room as needed; gives up after `timeoutMs`.
    bool writeAll(const std::uint8_t* data, std::size_t length, std::size_t& written, int& error,
                  int timeoutMs = 5000);
    // Waits until the output has left the transmitter. False when it did not
    // leave within twice its sending time and a second (a stalled adapter),
    // or when interrupt() asked for the line back meanwhile.
    bool drainOutput();
    void purgeInput();
    int bytesWaiting() const;
    // Reads what is waiting without blocking.
    std::size_t readWaiting(std::uint8_t* buffer, std::size_t capacity);

    // Reads until `capacity` bytes arrived, `frameEnd` recognises a complete
    // frame, `intervalMs` passed after a byte without another one, or
    // `totalMs` passed in all; interrupt() ends it early. Every time-out is
    // waited in full, never rounded short. `count` may hold bytes beyond the
    // frame that arrived with it. `lastByteAt`, when given, gets the time the
    // last byte was read.
    ReadOutcome readFrame(std::uint8_t* buffer, std::size_t capacity, int totalMs, int intervalMs,
                          std::size_t& count, int& error, const FrameEnd& frameEnd = {},
                          std::chrono::steady_clock::time_point* lastByteAt = nullptr);
    // Blocks until input arrives, interrupt() is called or `timeoutMs` passes.
    // On HungUp `error` holds the system's error for the dead line.
    WaitOutcome waitForInput(int timeoutMs, int& error);
    // Makes a running or the next readFrame() or waitForInput() return Interrupted; safe from any thread.
    void interrupt();
    // Forgets an interrupt that no read has consumed.
    void clearInterrupt();

private:
    void configureRts();
    void restoreRts();
    void setLowLatency();
    int hangUpError();

    int fd_ = -1;
    // Set while the line is opened or its settings change, read by the
    // worker ending a transmission.
    std::atomic<bool> drainReturnsEarly_ = false;
    std::atomic<long> characterMicros_ = 1042;  // one 10-bit character at 9600 bit/s
    int wakeFd_ = -1;
    RtsControl rts_ = RtsControl::None;
    bool rs485Saved_ = false;
    unsigned char savedRs485_[32] = {};
};

}  // namespace platform
