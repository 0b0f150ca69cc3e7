// The master's worker thread: it releases the line once a request has gone
// out, receives the answer, and while the master is idle sleeps on the line
// and drains stray input as it arrives.
#include "modbus/Modthread.h"

#include "modbus/PortLoss.h"
#include "platform/MessageSeam.h"
#include "platform/PortNames.h"

#include <cerrno>

namespace modbus {
namespace {

using namespace std::chrono_literals;

constexpr auto kIdlePoll = 50ms;
constexpr int kIdleFallbackMs = 1000;

// States in which the caller owns the transaction and the line is at rest:
// the worker listens, so that nothing arriving out of time goes unseen.
bool lineAtRest(int state)
{
    return state == StateIdle || state == StateResponseReceived || state == StateSendFailed || state == StateNoResponse;
}

}  // namespace

// ---- the worker -----------------------------------------------------------

void TModThread::run()
{
    std::unique_lock lock(mutex_);
    while (!terminate_) {
        if (state_ == StatePortNotOpened || lineAtRest(state_)) {
            const int waitedIn = state_;
            const auto woken = [&] { return wake_ || terminate_ || state_ != waitedIn; };
            // A dead line is not waited on: it would report itself again at once, for ever.
            if (waitedIn != StatePortNotOpened && !lineLost_) {
                if (portOpen_ && runFlag_ == 2 && !woken()) waitOnIdleLine(lock);
                else workerWake_.wait_for(lock, kIdlePoll, woken);
            } else {
                workerWake_.wait(lock, woken);
            }
            wake_ = false;
            if (terminate_) break;
        }
        if (!portOpen_ || runFlag_ != 2) {
            if (runFlag_ == 1) runFlag_ = 0;  // let go of the port for the closer
            if (state_ != StatePortNotOpened || wake_) setState(StatePortNotOpened);
            else notifyAll();
            continue;
        }
        switch (state_) {
        case StatePortNotOpened: setState(StateIdle); break;
        case StateSending: turnAround(lock); break;
        case StateReceiving: receive(lock); break;
        default: idleDrain(lock); break;
        }
    }
}

void TModThread::waitOnIdleLine(std::unique_lock<std::mutex>& lock)
{
    // Sleeps until stray input arrives or a caller interrupts, instead of
    // waking every 50 ms to look. Callers interrupt with the mutex held after
    // changing the state, and the interrupt is cleared here with the mutex
    // held before the state is looked at again, so no wake-up is lost.
    int error = 0;
    lock.unlock();
    const platform::WaitOutcome outcome = line().waitForInput(kIdleFallbackMs, error);
    lock.lock();
    line().clearInterrupt();
    if (outcome == platform::WaitOutcome::HungUp && runFlag_ == 2) lineHungUp(lock, "ModThread ReadFile - GetLastError", error);
}

void TModThread::lineHungUp(std::unique_lock<std::mutex>& lock, const char* title, int error)
{
    // Told once: the line stays dead until the port is opened again.
    if (lineLost_) return;
    lineLost_ = true;
    const int portNumber = portNumber_;
    const std::string devicePath = devicePath_;
    lock.unlock();
    reportLineGone(title, portNumber, devicePath, error);
    lock.lock();
}

void TModThread::reportLineGone(const char* title, int portNumber, const std::string& devicePath, int error)
{
    // What happened in the user's words first, then the system's own text.
    platform::showMessage({title, PortGoneText(portNumber, devicePath, error), platform::MessageIcon::Error,
                           platform::MessageButtons::Ok});
    postToUserInterface([this, portNumber] {
        if (onLineLost_) onLineLost_(portNumber);
    });
}

void TModThread::idleDrain(std::unique_lock<std::mutex>&)
{
    if (lineLost_ || line().bytesWaiting() <= 0) return;
    std::uint8_t stray[kReceiveBufferSize];
    const std::size_t count = line().readWaiting(stray, sizeof stray);
    if (count == 0) return;
    if (inTransaction_) {
        // Between the tries of a transaction: a late answer, or the rest of a spoilt one.
        if (discarded_.empty()) discardedAt_ = Clock::now();
        const std::size_t room = kReceiveBufferSize - std::min(discarded_.size(), kReceiveBufferSize);
        discarded_.insert(discarded_.end(), stray, stray + std::min(count, room));
    }
    lineHeard(Clock::now());
    printStray(stray, count);
}

void TModThread::lineHeard(Clock::time_point at)
{
    lineActiveAt_ = std::max(lineActiveAt_, at);
    ++lineActivity_;
    heardSinceOpen_ = true;
    notifyAll();
}

void TModThread::printStray(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0) return;
    if (traffic_) {
        TrafficRecord stray = StrayTrafficRecord(protocol_, bytes, count);
        stray.port = platform::portDisplayName(portNumber_);
        traffic_->push(std::move(stray));
    }
    if (!onPrinterText_) return;
    const std::string text = ReceivedText(bytes, count, receivedTextState_);
    postToUserInterface([this, text] {
        if (onPrinterText_) onPrinterText_(text);
    });
}

void TModThread::turnAround(std::unique_lock<std::mutex>& lock)
{
    const auto stillSending = [&] { return state_ == StateSending && runFlag_ == 2 && !terminate_; };
    workerWake_.wait(lock, [&] { return !writing_ || !stillSending(); });
    if (!stillSending()) return;

    // write() returns before the bytes have left. The transmitter is released
    // the moment the last bit is on the wire: a device may answer 3.5
    // characters later, and an RS-485 answer into a keyed transmitter is lost.
    lock.unlock();
    const bool sent = line().endTransmission();
    lock.lock();
    lineActiveAt_ = std::max(lineActiveAt_, Clock::now());
    if (!sent && stillSending()) {
        // The adapter holds the request: no answer can come to it.
        setState(StateSendFailed);
        return;
    }
    if (writtenTiming_) {
        // The old turnaround, for a device that needs a pause before it is listened to.
        const auto deadline = Clock::now() + std::chrono::milliseconds(charTime_ + 10) + 1ms;
        workerWake_.wait_until(lock, deadline, [&] { return !stillSending(); });
    }
    if (!stillSending()) return;
    receiveLength_ = 0;
    line().clearInterrupt();
    setState(StateReceiving);
}

void TModThread::receive(std::unique_lock<std::mutex>& lock)
{
    const int total = totalTimeout_;
    const int interval = intervalTimeout_;
    platform::FrameEnd frameEnd;
    if (!writtenTiming_) {
        // The answer is taken the moment its bytes make a whole frame; only an
        // incomplete one waits for the line's silence.
        frameEnd = [expected = expected_, write = expectWrite_](const std::uint8_t* data, std::size_t length) {
            const std::size_t end = ResponseFrameLength(expected, write, data, length);
            // An RTU frame is known by its byte count, and noise may have spoilt
            // that count: when the checksum fails the slave may still be talking,
            // so only the line's silence ends the answer and the next try does
            // not go out over it.
            if (expected.protocol == ProtocolRtu && end > 0 && end <= length && ModbusCrc16(data, end) != 0)
                return std::size_t{0};
            return end;
        };
    }
    std::uint8_t answer[kReceiveBufferSize];
    std::size_t count = 0;
    int error = 0;
    Clock::time_point lastByteAt{};
    lock.unlock();
    const platform::ReadOutcome outcome =
        line().readFrame(answer, sizeof answer, total, interval, count, error, frameEnd, &lastByteAt);
    if (outcome == platform::ReadOutcome::Error) {
        platform::showSystemError("ModThread ReadFile - GetLastError", error);
        count = 0;
    }
    lock.lock();
    receptionEndedAt_ = Clock::now();
    if (count > 0) {
        lineActiveAt_ = std::max(lineActiveAt_, lastByteAt);
        heardSinceOpen_ = true;
    }
    if (outcome == platform::ReadOutcome::HungUp) {
        count = 0;
        if (runFlag_ == 2) lineHungUp(lock, "ModThread ReadFile - GetLastError", error);
    }
    if (state_ != StateReceiving || runFlag_ != 2) return;  // cancelled meanwhile
    std::size_t frame = count;
    if (frameEnd) {
        // Bytes that came with the answer but after its end are stray input.
        const std::size_t complete = frameEnd(answer, count);
        if (complete > 0 && complete < count) frame = complete;
    }
    printStray(answer + frame, count - frame);
    std::copy_n(answer, frame, receiveBuffer_);
    receiveLength_ = frame;
    setState(count > 0 ? StateResponseReceived : StateNoResponse);
}

}  // namespace modbus
