// TModThread: the Modbus master. It owns the serial line and performs every
// read and write transaction of the program.
//
// A transaction runs on the calling (user-interface) thread: it builds the
// request, writes it and waits for the answer while the Qt event loop keeps
// running, so the window stays alive. The worker thread releases the line once
// the output has drained, receives the answer (ending it the moment it makes a
// complete frame, unless the written timing is chosen) and, while the master
// is idle, sleeps on the line and drains stray input as it arrives.
//
// An answer that comes out of time must never pass for the answer to another
// request: after a try that timed out or got a spoilt answer, the next
// request waits until the line has fallen silent (at most one more response
// time-out), and what arrived meanwhile is discarded. Every RTU request also
// keeps the silence between frames the serial line's rules ask for. The two
// meet through one mutex: the caller waits on a local event loop woken by the
// worker's state changes (or on a condition variable when there is no
// application object), the worker waits on a condition variable or on the
// line. Nothing spins.
#pragma once

#include "modbus/MasterNotifier.h"
#include "modbus/ModbusCodec.h"
#include "modbus/PortSettings.h"
#include "modbus/TrafficQueue.h"
#include "platform/NetworkLine.h"
#include "platform/SerialPort.h"


#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace modbus {

// States of the master.
enum MasterState : int {
    StatePortNotOpened = 0,
    StateIdle = 1,
    StateSending = 2,
    StateReceiving = 3,
    StateResponseReceived = 4,
    StateSendFailed = 5,
    StateNoResponse = 6,
};

// Results of ReadRegisters and WriteRegisters.
enum TransactionReturn : int { TransactionOk = 0, TransactionBusy = 1, TransactionFailed = 2 };

class TModThread {
public:
    explicit TModThread(bool openFirstFreePort = false);
    ~TModThread();
    TModThread(const TModThread&) = delete;
    TModThread& operator=(const TModThread&) = delete;

    // Transactions. `size` is the value's length in bytes; buffers hold it
    // least significant byte first. Returns TransactionReturn.
    int ReadRegisters(std::uint8_t* destination, std::uint8_t slave, int size, std::uint16_t startRegister,
                      std::uint16_t extraWord = 0);
    int WriteRegisters(const std::uint8_t* source, std::uint8_t slave, int size, std::uint16_t startRegister,
                       std::uint16_t extraWord = 0);

    // Port 0 only closes and counts as success.
    bool OpenPort(int portNumber, int speedIndex, int dataBitsIndex, int parityIndex, int stopBitsIndex);
    void ClosePort();
    bool OpenFirstFreePort();

    // Line settings as indexes into the Port Setup lists. Changing one on an
    // open port cancels a running transaction and re-applies the line.
    void SetSpeedIndex(int index);
    void SetDataBitsIndex(int index);
    void SetParityIndex(int index);
    void SetStopBitsIndex(int index);
    void SetProtocol(int protocol);
    void SetCommMode(int mode);
    void SetResponseTimeout(int ms);
    void SetRtuTimeout(int ms);
    void SetNumberOfTries(int tries);
    // false (the default): an answer is taken the moment it forms a complete
    // frame. true: the long turnaround and the closing silence of the old
    // timing, for a device that needs them.
    void SetWrittenTiming(bool on);
    // Reads and writes of the configuration may join parameters whose
    // registers neighbour into one request of at most `registers` registers.
    // The worker only keeps the preference; the transfers follow it.
    void SetCombineRegisters(bool on);
    void SetLargestRequest(int registers);

    // The line settings in use as one value, with the open port (the slave address is no worker's).
    PortSettings Settings() const;
    int SpeedIndex() const;
    int DataBitsIndex() const;
    int ParityIndex() const;
    int StopBitsIndex() const;
    int Protocol() const;
    int CommMode() const;
    int ResponseTimeout() const;
    int RtuTimeout() const;
    int NumberOfTries() const;
    bool WrittenTiming() const;
    bool CombineRegisters() const;
    int LargestRequest() const;
    int State() const;
    int LastResult() const;
    int ExceptionCode() const;
    int PortNumber() const;
    int LastPortNumber() const;
    bool IsPortOpen() const;
    // The open port's far end has gone; it stays so until the port is opened again.
    bool LineLost() const;
    // errno of the last OpenPort that failed (ENOENT when no device answers to the number); 0 after a success.
    int LastOpenError() const;
    // Why the last OpenPort failed, in the system's words ("" after a success).
    std::string LastOpenErrorText() const;
    // The open port is a serial device server on the network.
    bool IsNetworkLine() const;
    // Any byte came in on the port since it was opened.
    bool HeardSinceOpen() const;
    bool RtsByHand() const;
    // The device the port number led to when the port was last opened, links followed.
    std::string DevicePath() const;

    // Derived timing of the line as applied.
    int CharTime() const;       // T1
    int FrameGap() const;       // T2
    int IntervalTimeout() const;  // inter-character read time-out in use
    int TotalTimeout() const;     // read time-out for a whole answer

    std::string TriesText() const;
    std::string StatusText() const;
    std::string LastResultText() const;
    std::string TrafficLog() const;

    // Run on the user-interface thread after every state change.
    void SetOnStatus(std::function<void()> handler);
    // Receives the whole traffic log of the current transaction whenever it changes.
    void SetOnTraffic(std::function<void(const std::string&)> handler);
    // Receives the rendering of bytes that arrive while the master is idle.
    void SetOnPrinterText(std::function<void(const std::string&)> handler);
    // Every transaction and every burst of stray input goes there as one record (none while null).
    void SetTrafficQueue(std::shared_ptr<TrafficQueue> queue);
    std::shared_ptr<TrafficQueue> Traffic() const;
    // Run on the user-interface thread when the open port's far end has gone
    // (an adapter pulled out), once the user has been told; gets the port number.
    void SetOnLineLost(std::function<void(int)> handler);
    void SetMemoRemember(bool remember);
    bool MemoRemember() const;

    // Ends a transaction that waits for an answer; it goes on with its next try.
    void CancelTransaction();
    // Ends the transaction under way with no further try (it fails as aborted):
    // the user stopped what asked for it. An answer that still comes is kept
    // off the next request as a late one. Without a transaction, nothing.
    void AbortTransaction();

private:
    using Clock = std::chrono::steady_clock;

    platform::Line& line() const { return *line_.load(); }
    int transact(bool write, std::uint8_t* buffer, std::uint8_t slave, int size, std::uint16_t startRegister,
                 std::uint16_t extraWord);
    bool send(const Bytes& frame);
    int guardMs(std::size_t requestBytes) const;
    void run();
    void waitOnIdleLine(std::unique_lock<std::mutex>& lock);
    void idleDrain(std::unique_lock<std::mutex>& lock);
    void printStray(const std::uint8_t* bytes, std::size_t count);  // with the mutex held
    void lineHungUp(std::unique_lock<std::mutex>& lock, const char* title, int error);
    // Tells the user that the line is gone, with the system's text; without the mutex held.
    void reportLineGone(const char* title, int portNumber, const std::string& devicePath, int error);
    void lineHeard(Clock::time_point at);  // with the mutex held
    // Waits until a request may go out on the line; false when the port was closed meanwhile.
    bool waitForQuietLine(int protocol);
    void beginSettling();  // with the mutex held
    void turnAround(std::unique_lock<std::mutex>& lock);
    void receive(std::unique_lock<std::mutex>& lock);

    void setState(int state);  // with the mutex held
    void updateStatusTexts();  // with the mutex held
    void applyLineSettings();  // with the mutex held
    void applyTimeouts();      // with the mutex held
    void lineSettingChanged();
    void applyLine();
    void setLineIndex(int& field, int index, int last);
    // A setting the worker reads, changed under the lock; `retime`: the time-outs follow it.
    template <typename Field, typename Value>
    void setLocked(Field& field, Value&& value, bool retime = false)
    {
        std::lock_guard lock(mutex_);
        field = std::forward<Value>(value);
        if (retime) applyTimeouts();
    }
    void appendTraffic(const std::string& text);
    void publishTraffic();
    void postToUserInterface(std::function<void()> call);
    // Waits until `done` (checked with the mutex held) or the time-out (none
    // when negative); keeps the event loop running on the user-interface
    // thread. False on time-out.
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    void notifyAll();  // with the mutex held

    mutable std::mutex mutex_;
    std::condition_variable workerWake_;
    std::condition_variable callerWake_;
    MasterNotifier* notifier_ = nullptr;

    // The line in use: the serial port or the network's; chosen while no port is open.
    platform::SerialPort serial_;
    platform::NetworkLine network_;
    std::atomic<platform::Line*> line_ = &serial_;
    // What the network adds to every wait for an answer (0 on a serial line).
    int networkMs_ = 0;
    int portNumber_ = 0;
    int lastPortNumber_ = 0;
    int lastOpenError_ = 0;
    std::string lastOpenErrorText_;
    std::string devicePath_;
    bool portOpen_ = false;
    bool rtsByHand_ = false;
    // The far end hung up: nothing touches the line until it is opened again.
    bool lineLost_ = false;
    int runFlag_ = 0;  // 2 port in use by the worker, 1 the closer asks it to let go, 0 let go

    int speedIndex_ = 3;
    int dataBitsIndex_ = 0;
    int parityIndex_ = 0;
    int stopBitsIndex_ = 0;
    int protocol_ = ProtocolAscii;
    int commMode_ = ModeStandard;
    int responseTimeout_ = 500;
    int rtuTimeout_ = 0;
    int numberOfTries_ = 3;
    bool writtenTiming_ = false;
    bool combineRegisters_ = false;
    int largestRequest_ = kLargestRequestDefault;
    int charTime_ = 2;
    int frameGap_ = 5;
    long interFrameGapMicros_ = 3646;
    int intervalTimeout_ = 50;
    int totalTimeout_ = 500;

    int state_ = StatePortNotOpened;
    int lastResult_ = ResultNone;
    int exceptionCode_ = 0;
    int tryCount_ = 0;
    bool inTransaction_ = false;
    // The transaction under way is to end without another try.
    bool abortRequested_ = false;
    bool writing_ = false;
    bool wake_ = false;
    bool terminate_ = false;
    // The answer the transaction under way waits for, so reception can end
    // the moment it is complete.
    Expected expected_{};
    bool expectWrite_ = false;
    std::uint8_t receiveBuffer_[kReceiveBufferSize] = {};
    std::size_t receiveLength_ = 0;
    // The last byte sent or received, and a count of the times input was heard.
    Clock::time_point lineActiveAt_{};
    unsigned lineActivity_ = 0;
    bool heardSinceOpen_ = false;
    Clock::time_point receptionEndedAt_{};
    // After a time-out or a spoilt answer: the rest of it, or a late answer, may still come.
    bool settling_ = false;
    Clock::time_point settleFrom_{};
    // What arrived between the tries of a transaction, for its traffic log.
    Bytes discarded_;
    Clock::time_point discardedAt_{};
    ReceivedTextState receivedTextState_;

    std::string triesText_ = "0";
    std::string statusText_;
    std::string lastResultText_;
    std::string trafficLog_;
    bool memoRemember_ = false;
    std::function<void()> onStatus_;
    std::function<void(const std::string&)> onTraffic_;
    std::function<void(const std::string&)> onPrinterText_;
    std::shared_ptr<TrafficQueue> traffic_;
    std::function<void(int)> onLineLost_;

    std::thread worker_;
};

}  // namespace modbus
