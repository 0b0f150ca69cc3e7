// A serial line on POSIX: termios for the line settings, poll() for reads with
// a total and an inter-character time-out, and the kernel's RS-485 mode or
// hand-driven RTS for half-duplex adapters. Pseudo-terminals work too.
#pragma once

#include "platform/Line.h"

#include <atomic>

namespace platform {

// The line settings a terminal device holds now. False when `fd` is no terminal.
bool lineSettingsOf(int fd, LineSettings& settings);

class SerialPort : public Line {
public:
    SerialPort() = default;
    ~SerialPort() override;

    // Opens for exclusive reading and writing. On failure returns false with errno in `error`.
    bool open(const std::string& path, int& error) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    RtsControl rtsControl() const override { return rts_; }

    // Raw 8-bit line, no flow control, DTR asserted.
    bool applyLineSettings(const LineSettings& settings, int& error, std::string& failedStep) override;
    bool currentLineSettings(LineSettings& settings) const override;

    void setRts(bool raised) override;
    // Waits until the output has left the transmitter, then drops RTS when we
    // key it by hand. A USB adapter's drain returns while its own buffer still
    // sends, so there RTS stays up for one character longer. False when the
    // output did not leave (see drainOutput); RTS is dropped all the same.
    bool endTransmission() override;
    bool writeAll(const std::uint8_t* data, std::size_t length, std::size_t& written, int& error,
                  int timeoutMs = 5000) override;
    // Waits until the output has left the transmitter. False when it did not
    // leave within twice its sending time and a second (a stalled adapter),
    // or when interrupt() asked for the line back meanwhile.
    bool drainOutput();
    void purgeInput() override;
    int bytesWaiting() const override;
    std::size_t readWaiting(std::uint8_t* buffer, std::size_t capacity) override;
    WaitOutcome waitForInput(int timeoutMs, int& error) override;

protected:
    int descriptor() const override { return fd_; }
    ssize_t readSome(std::uint8_t* buffer, std::size_t capacity) override;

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
    RtsControl rts_ = RtsControl::None;
    bool rs485Saved_ = false;
    unsigned char savedRs485_[32] = {};
};

}  // namespace platform
