// What the Modbus master needs of the line under it: a serial port on this
// machine, or a serial device server on the network. The master's framing,
// timing and stale-input rules sit above this and do not know which it is.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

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
    None,    // the driver has no RTS at all (a pseudo-terminal, a network port)
};

// HungUp: the far end is gone (adapter unplugged, pseudo-terminal closed, the
// connection dropped); the line stays dead until it is closed and opened again.
enum class ReadOutcome { Complete, TimedOut, Interrupted, HungUp, Error };
enum class WaitOutcome { Input, Interrupted, TimedOut, HungUp };

// Length of the complete frame at the start of `data`, or 0 while the bytes
// cannot tell yet (or never will: then the line's silence ends the frame).
using FrameEnd = std::function<std::size_t(const std::uint8_t* data, std::size_t length)>;

// Errors that mean the far end of the line is gone, not that one call failed.
bool isLineGoneError(int error);

class Line {
public:
    Line();
    virtual ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // On failure returns false with errno in `error`; openErrorText() words it.
    virtual bool open(const std::string& path, int& error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open failed, in the system's words.
    virtual std::string openErrorText(int error) const;
    virtual RtsControl rtsControl() const { return RtsControl::None; }
    // Milliseconds an answer may take longer than on a line at this machine.
    virtual int extraLatencyMs() const { return 0; }

    // `failedStep` is "parse" when the settings cannot be expressed, "apply" when they were refused.
    virtual bool applyLineSettings(const LineSettings& settings, int& error, std::string& failedStep) = 0;
    virtual bool currentLineSettings(LineSettings& settings) const = 0;

    virtual void setRts(bool) {}
    // Waits until the output has left; false when it did not leave, or when
    // interrupt() asked for the line back meanwhile.
    virtual bool endTransmission() = 0;
    // Writes everything, waiting for room as needed; gives up after `timeoutMs`.
    virtual bool writeAll(const std::uint8_t* data, std::size_t length, std::size_t& written, int& error,
                          int timeoutMs = 5000) = 0;
    virtual void purgeInput() = 0;
    virtual int bytesWaiting() const = 0;
    // Reads what is waiting without blocking.
    virtual std::size_t readWaiting(std::uint8_t* buffer, std::size_t capacity) = 0;

    // Reads until `capacity` bytes arrived, `frameEnd` recognises a complete
    // frame, `intervalMs` passed after a byte without another one, or
    // `totalMs` passed in all; interrupt() ends it early. Every time-out is
    // waited in full, never rounded short. `count` may hold bytes beyond the
    // frame that arrived with it. `lastByteAt`, when given, gets the time the
    // last byte was read.
    ReadOutcome readFrame(std::uint8_t* buffer, std::size_t capacity, int totalMs, int intervalMs, std::size_t& count,
                          int& error, const FrameEnd& frameEnd = {},
                          std::chrono::steady_clock::time_point* lastByteAt = nullptr);
    // Blocks until input arrives, interrupt() is called or `timeoutMs` passes.
    // On HungUp `error` holds the system's error for the dead line.
    virtual WaitOutcome waitForInput(int timeoutMs, int& error) = 0;
    // Makes a running or the next readFrame() or waitForInput() return Interrupted; safe from any thread.
    void interrupt();
    // Forgets an interrupt that no read has consumed.
    void clearInterrupt();

protected:
    // The descriptor readFrame waits on; -1 while closed.
    virtual int descriptor() const = 0;
    // One read of what the descriptor holds: the payload bytes (which may be
    // none, with errno EAGAIN, when only line control came), 0 at end of
    // file, -1 with errno.
    virtual ssize_t readSome(std::uint8_t* buffer, std::size_t capacity) = 0;
    // The system's error that stands for an end of file on this kind of line.
    virtual int endOfFileError() const;

    int wakeFd_ = -1;
};

}  // namespace platform
