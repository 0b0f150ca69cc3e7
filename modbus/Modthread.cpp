#include "modbus/Modthread.h"

#include "modbus/PortLoss.h"
#include "modbus/TimingTables.h"
#include "modbus/TransactionTrace.h"
#include "platform/MessageSeam.h"
#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace modbus {
namespace {

using namespace std::chrono_literals;

constexpr int kGuardMs = 5000;
constexpr auto kIdlePoll = 50ms;
constexpr int kCloseNudgeMs = 250;
constexpr int kIdleFallbackMs = 1000;
constexpr auto kShortGap = 2500us;
constexpr char kParityLetters[] = {'N', 'E', 'O'};

// The local time of `at` (now by default) as HH:MM:SS.mmm.
std::string clockText(std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now())
{
    const auto ago = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - at);
    return TrafficClockText(TrafficNowMs() - ago.count());
}

bool onUserInterfaceThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

struct LineError {
    const char* title = nullptr;
    int error = 0;
};

// States in which the caller owns the transaction and the line is at rest:
// the worker listens, so that nothing arriving out of time goes unseen.
bool lineAtRest(int state)
{
    return state == StateIdle || state == StateResponseReceived || state == StateSendFailed || state == StateNoResponse;
}

}  // namespace

TModThread::TModThread(bool openFirstFreePort)
{
    notifier_ = new MasterNotifier;
    const LineTiming timing = LookUpTiming(kSpeeds[speedIndex_], BitsPerCharacter(8, false, 1));
    charTime_ = timing.charTimeMs;
    frameGap_ = timing.frameGapMs;
    {
        std::lock_guard lock(mutex_);
        applyTimeouts();
        updateStatusTexts();
    }
    worker_ = std::thread([this] { run(); });
    if (openFirstFreePort) OpenFirstFreePort();
}

TModThread::~TModThread()
{
    {
        // Whoever attached the handlers may already be gone; closing must not call them.
        std::lock_guard lock(mutex_);
        onStatus_ = nullptr;
        onTraffic_ = nullptr;
        onPrinterText_ = nullptr;
        onLineLost_ = nullptr;
    }
    ClosePort();
    {
        std::lock_guard lock(mutex_);
        terminate_ = true;
        workerWake_.notify_all();
    }
    worker_.join();
    delete notifier_;
}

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

// ---- state and status -----------------------------------------------------

void TModThread::setState(int state)
{
    state_ = state;
    updateStatusTexts();
    notifyAll();
    if (onStatus_) {
        postToUserInterface([this] {
            if (onStatus_) onStatus_();
        });
    }
}

void TModThread::notifyAll()
{
    workerWake_.notify_all();
    callerWake_.notify_all();
    if (QCoreApplication::instance()) notifier_->post(nullptr);
}

void TModThread::updateStatusTexts()
{
    triesText_ = std::to_string(tryCount_);
    switch (state_) {
    case StatePortNotOpened: statusText_ = "ModMaster: Port not opened"; break;
    case StateSending: statusText_ = "ModMaster: Sending"; break;
    case StateReceiving: statusText_ = "ModMaster: Receiving"; break;
    default: statusText_ = "ModMaster: Idle"; break;
    }
    if (lastResult_ == ResultBusy) return;
    lastResultText_ = "Last Result: " + ResultText(lastResult_, exceptionCode_);
    if (lastResult_ == ResultWriteException || lastResult_ == ResultReadException)
        lastResultText_ += " (error code " + std::to_string(exceptionCode_) + ")";
}

void TModThread::postToUserInterface(std::function<void()> call)
{
    // Queued, never blocking: the worker must not wait on a caller that waits on it.
    if (QCoreApplication::instance()) notifier_->post(std::move(call));
    else call();
}

bool TModThread::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool limited = timeoutMs >= 0;
    if (!onUserInterfaceThread()) {
        std::unique_lock lock(mutex_);
        if (!limited) {
            callerWake_.wait(lock, done);
            return true;
        }
        return callerWake_.wait_until(lock, deadline, done);
    }
    for (;;) {
        QEventLoop loop;
        // Connected before the check: a change after it still ends the loop.
        QObject::connect(notifier_, &MasterNotifier::changed, &loop, &QEventLoop::quit);
        {
            std::lock_guard lock(mutex_);
            if (done()) return true;
        }
        if (limited) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
        }
        loop.exec();
    }
}

// ---- transactions -----------------------------------------------------------

int TModThread::ReadRegisters(std::uint8_t* destination, std::uint8_t slave, int size, std::uint16_t startRegister,
                              std::uint16_t extraWord)
{
    return transact(false, destination, slave, size, startRegister, extraWord);
}

int TModThread::WriteRegisters(const std::uint8_t* source, std::uint8_t slave, int size, std::uint16_t startRegister,
                               std::uint16_t extraWord)
{
    return transact(true, const_cast<std::uint8_t*>(source), slave, size, startRegister, extraWord);
}

void TModThread::appendTraffic(const std::string& text)
{
    {
        std::lock_guard lock(mutex_);
        trafficLog_ += text;
    }
    publishTraffic();
}

void TModThread::publishTraffic()
{
    std::string log;
    {
        std::lock_guard lock(mutex_);
        log = trafficLog_;
    }
    if (onTraffic_) onTraffic_(log);
}

int TModThread::guardMs(std::size_t requestBytes) const
{
    // The guard catches a worker that never answers. A response time-out set
    // near or above it, or a long request on a slow line, is no such case.
    std::lock_guard lock(mutex_);
    const int wireMs = static_cast<int>(requestBytes * 12 * 1000 / kSpeeds[speedIndex_]);
    return std::max(kGuardMs, wireMs + charTime_ + 10 + totalTimeout_ + 1000);
}

int TModThread::transact(bool write, std::uint8_t* buffer, std::uint8_t slave, int size, std::uint16_t startRegister,
                         std::uint16_t extraWord)
{
    int protocol = 0;
    int mode = 0;
    int tries = 0;
    bool busy = false;
    std::shared_ptr<TrafficQueue> traffic;
    {
        std::lock_guard lock(mutex_);
        // A handler run by the event loop while a transaction waits must not start another.
        busy = state_ != StateIdle || inTransaction_;
        if (busy) {
            trafficLog_ = "Modbus busy";
        } else {
            trafficLog_.clear();
            inTransaction_ = true;
            lastResult_ = ResultBusy;
            exceptionCode_ = 0;
            protocol = protocol_;
            mode = commMode_;
            tries = numberOfTries_;
            traffic = traffic_;
        }
    }
    publishTraffic();
    if (busy) return TransactionBusy;

    struct EndOfTransaction {
        TModThread* self;
        ~EndOfTransaction()
        {
            std::lock_guard lock(self->mutex_);
            self->inTransaction_ = false;
        }
    } endOfTransaction{this};
    TransactionTrace trace(
        std::move(traffic),
        [this](TrafficRecord& record) {
            std::lock_guard lock(mutex_);
            record.result = lastResult_;
            record.exceptionCode = exceptionCode_;
            record.port = platform::portDisplayName(portNumber_);
        },
        protocol, mode, slave, write, startRegister, RegisterCount(size));

    const auto failWith = [&](int result) {
        {
            std::lock_guard lock(mutex_);
            lastResult_ = result;
            trafficLog_ = ResultText(result);
        }
        publishTraffic();
        return TransactionFailed;
    };
    // Refused before anything is sent: more than one frame can carry.
    if (size < 1 || size > (write ? kMaxWriteBytes : kMaxReadBytes) || (write && buffer == nullptr))
        return failWith(ResultInvalidRequest);

    Bytes request;
    const int built = write ? BuildWriteRequest(protocol, mode, slave, startRegister, size, extraWord, buffer, request)
                            : BuildReadRequest(protocol, mode, slave, startRegister, size, extraWord, request);
    if (built != ResultSuccess) return failWith(built);
    trace.requestBuilt(request);

    const Expected expected{protocol, mode, slave, write ? WriteFunctionCode(mode) : ReadFunctionCode(mode),
                            startRegister, RegisterCount(size)};
    {
        std::lock_guard lock(mutex_);
        expected_ = expected;
        expectWrite_ = write;
    }
    std::uint8_t response[kReceiveBufferSize];
    std::size_t responseLength = 0;
    std::size_t binaryLength = 0;
    // A transaction ends idle, unless its port was closed under it meanwhile.
    const auto rest = [&] { setState(portOpen_ ? StateIdle : StatePortNotOpened); };
    const auto finish = [&](int result) {
        std::lock_guard lock(mutex_);
        lastResult_ = result;
        rest();
    };

    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (!waitForQuietLine(protocol)) {
            finish(ResultAborted);
            appendTraffic("\r\n" + ResultText(ResultAborted));
            return TransactionFailed;
        }
        {
            std::lock_guard lock(mutex_);
            tryCount_ = attempt;
            lastResult_ = ResultBusy;
        }
        if (attempt > 1) appendTraffic("\r\n\r\n");
        appendTraffic(clockText() + " S= " + FrameText(protocol, request.data(), request.size()));
        trace.sending();

        if (!send(request)) {
            finish(ResultSendingError);
            appendTraffic("\r\nSending error");
            return TransactionFailed;
        }
        const bool delivered =
            waitFor([&] { return state_ != StateSending && state_ != StateReceiving; }, guardMs(request.size()));
        int state = 0;
        {
            std::lock_guard lock(mutex_);
            lastResult_ = ResultSuccess;
            state = state_;
            if (state == StateResponseReceived) {
                responseLength = receiveLength_;
                std::copy_n(receiveBuffer_, responseLength, response);
                trace.answered(response, responseLength);
            }
        }
        if (!delivered) {
            finish(ResultAborted);
            appendTraffic("\r\nError on communications bus");
            return TransactionFailed;
        }
        if (state == StateNoResponse) {
            {
                std::lock_guard lock(mutex_);
                lastResult_ = ResultResponseTimeout;
                beginSettling();
            }
            appendTraffic("\r\nResponse timeout");
            continue;
        }
        if (state == StatePortNotOpened) {
            // The port was closed while the answer was awaited: no try can follow.
            finish(ResultAborted);
            appendTraffic("\r\n" + ResultText(ResultAborted));
            return TransactionFailed;
        }
        if (state == StateSendFailed) {
            finish(ResultAborted);
            appendTraffic("\r\nError");
            return TransactionFailed;
        }
        if (state != StateResponseReceived) {
            // Cancelled by a line-setting change: try again, and should no try be
            // left, the transaction ends as aborted, never as a success.
            std::lock_guard lock(mutex_);
            lastResult_ = ResultAborted;
            continue;
        }

        appendTraffic("\r\n" + clockText() + " R= " + FrameText(protocol, response, responseLength));
        std::uint8_t exception = 0;
        const int result = write ? ValidateWriteResponse(expected, response, responseLength, binaryLength, exception)
                                 : ValidateReadResponse(expected, response, responseLength, binaryLength, exception);
        // The device refused, or the request cannot be understood: no further try helps.
        const bool final = result == ResultReadException || result == ResultWriteException ||
                           result == ResultUnknownProtocol;
        {
            std::lock_guard lock(mutex_);
            lastResult_ = result;
            exceptionCode_ = exception;
            // Not the answer asked for: the device may still be talking.
            if (result != ResultSuccess && !final) beginSettling();
            rest();
        }
        appendTraffic("\r\n" + ResultText(result, exception));
        if (result == ResultSuccess) {
            if (!write && buffer) ExtractReadData(protocol, mode, response, binaryLength, expected.registerCount, size, buffer);
            return TransactionOk;
        }
        if (final) return TransactionFailed;
    }
    {
        std::lock_guard lock(mutex_);
        tryCount_ = tries;
        rest();
    }
    // What the last try left on the line belongs to this transaction, not to the next.
    waitForQuietLine(protocol);
    return TransactionFailed;
}

void TModThread::beginSettling()
{
    settling_ = true;
    settleFrom_ = receptionEndedAt_;
}

bool TModThread::waitForQuietLine(int protocol)
{
    using std::chrono::milliseconds;
    Clock::time_point limit;
    {
        std::lock_guard lock(mutex_);
        // Bounded: a line that never falls silent must not hold the master for ever.
        limit = (settling_ ? settleFrom_ : Clock::now()) + milliseconds(responseTimeout_ + networkMs_);
    }
    for (;;) {
        Clock::time_point quietAt;
        unsigned heard = 0;
        {
            std::lock_guard lock(mutex_);
            if (!portOpen_ || runFlag_ != 2) return false;
            if (lineLost_) break;  // the send fails at once and says why
            quietAt = lineActiveAt_;
            // A device takes anything that follows its answer within 3.5
            // characters for part of it; ASCII frames carry their own delimiters.
            if (protocol == ProtocolRtu) quietAt += std::chrono::microseconds(interFrameGapMicros_);
            if (settling_) {
                // Once something has come, the silence that ends a frame ends the wait.
                const Clock::time_point settled = lineActiveAt_ > settleFrom_
                                                      ? lineActiveAt_ + milliseconds(intervalTimeout_)
                                                      : settleFrom_ + milliseconds(responseTimeout_ + networkMs_);
                quietAt = std::max(quietAt, settled);
            }
            heard = lineActivity_;
        }
        const auto until = std::min(quietAt, limit);
        const auto now = Clock::now();
        if (now >= until) break;
        if (until - now < kShortGap) {
            // The event loop's timers count whole milliseconds and would
            // lengthen every gap between frames; the last stretch is slept exactly.
            std::this_thread::sleep_until(until);
            continue;
        }
        const auto left = std::chrono::floor<milliseconds>(until - now - kShortGap / 2).count();
        waitFor([&] { return lineActivity_ != heard || !portOpen_ || runFlag_ != 2; }, static_cast<int>(left));
    }
    Bytes discarded;
    Clock::time_point discardedAt;
    {
        std::lock_guard lock(mutex_);
        settling_ = false;
        discarded.swap(discarded_);
        discardedAt = discardedAt_;
    }
    if (!discarded.empty())
        appendTraffic("\r\n" + clockText(discardedAt) + " R= " + FrameText(protocol, discarded.data(), discarded.size()) +
                      "\r\nOut-of-time input discarded");
    return true;
}

bool TModThread::send(const Bytes& frame)
{
    {
        std::lock_guard lock(mutex_);
        // A hung-up line fails at once; it was reported when it died.
        if (!portOpen_ || runFlag_ != 2 || lineLost_ || state_ == StateSending || state_ == StateReceiving ||
            state_ == StateResponseReceived) {
            setState(StateSendFailed);
            return false;
        }
        writing_ = true;
        setState(StateSending);
        line().interrupt();  // the idle worker sleeps on the line
        line().purgeInput();
        if (rtsByHand_) line().setRts(true);
    }
    std::size_t written = 0;
    int error = 0;
    const bool ok = line().writeAll(frame.data(), frame.size(), written, error);
    bool report = false;
    bool gone = false;
    int portNumber = 0;
    std::string devicePath;
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
        if (ok && written == frame.size()) {
            notifyAll();
            return true;
        }
        if (error != 0) {
            gone = platform::isLineGoneError(error);
            report = !(gone && lineLost_);
            if (gone) lineLost_ = true;
        }
        portNumber = portNumber_;
        devicePath = devicePath_;
        setState(StateSendFailed);
    }
    if (report && gone) reportLineGone("ModThread WriteFile - GetLastError", portNumber, devicePath, error);
    else if (report) platform::showSystemError("ModThread WriteFile - GetLastError", error);
    return false;
}

void TModThread::CancelTransaction()
{
    std::lock_guard lock(mutex_);
    if (portOpen_) {
        lastResult_ = ResultAborted;
        setState(StateIdle);
    }
    wake_ = true;
    workerWake_.notify_all();
    line().interrupt();
}

// ---- port and line settings -----------------------------------------------

bool TModThread::OpenPort(int portNumber, int speedIndex, int dataBitsIndex, int parityIndex, int stopBitsIndex)
{
    ClosePort();
    {
        std::lock_guard lock(mutex_);
        portNumber_ = portNumber;
        // An index outside its list keeps the setting in use rather than reading past the list.
        if (speedIndex >= 0 && speedIndex < kSpeedCount) speedIndex_ = speedIndex;
        if (dataBitsIndex >= 0 && dataBitsIndex <= 1) dataBitsIndex_ = dataBitsIndex;
        if (parityIndex >= 0 && parityIndex <= 2) parityIndex_ = parityIndex;
        if (stopBitsIndex >= 0 && stopBitsIndex <= 1) stopBitsIndex_ = stopBitsIndex;
        tryCount_ = 0;
    }
    if (portNumber == 0) return true;
    const std::string path = platform::devicePathForPort(portNumber);
    const bool network = platform::looksLikeNetworkAddress(path);
    platform::Line* chosen = network ? static_cast<platform::Line*>(&network_) : &serial_;
    {
        std::lock_guard lock(mutex_);
        line_ = chosen;
        networkMs_ = chosen->extraLatencyMs();
    }
    int error = path.empty() ? ENOENT : 0;
    bool opened = false;
    if (!path.empty() && network) {
        // Resolving and connecting take their time: the window goes on meanwhile.
        bool done = false;
        std::thread opener([&] {
            const bool ok = chosen->open(path, error);
            std::lock_guard lock(mutex_);
            opened = ok;
            done = true;
            notifyAll();
        });
        waitFor([&] { return done; }, -1);
        opener.join();
    } else if (!path.empty()) {
        opened = chosen->open(path, error);
    }
    {
        std::lock_guard lock(mutex_);
        lastOpenError_ = opened ? 0 : error;
        lastOpenErrorText_ = opened ? std::string() : chosen->openErrorText(error);
        if (opened) devicePath_ = PortDevicePath(portNumber);
    }
    if (!opened) return false;

    {
        std::lock_guard lock(mutex_);
        rtsByHand_ = line().rtsControl() == platform::RtsControl::ByHand;
        portOpen_ = true;
        lineLost_ = false;
        heardSinceOpen_ = false;
        lineActiveAt_ = {};
        settling_ = false;
        discarded_.clear();
        applyTimeouts();
    }
    // Nothing runs on a port that has just opened: apply, but cancel nothing.
    applyLine();
    {
        std::lock_guard lock(mutex_);
        runFlag_ = 2;
        wake_ = true;
        workerWake_.notify_all();
    }
    waitFor([&] { return state_ == StateIdle || runFlag_ != 2; }, kGuardMs);
    return true;
}

void TModThread::ClosePort()
{
    {
        std::lock_guard lock(mutex_);
        if (portNumber_ != 0) lastPortNumber_ = portNumber_;
        portNumber_ = 0;
        if (!portOpen_) return;
        runFlag_ = 1;
        wake_ = true;
        workerWake_.notify_all();
        line().interrupt();
    }
    // Every use of the line by the worker ends promptly once interrupted; the
    // descriptor is closed only after the worker has let go of it. The request
    // is repeated now and then: a wake-up the worker missed, or an open run
    // from an event handler while we waited, must not leave the window
    // waiting for ever.
    while (!waitFor([&] { return runFlag_ == 0; }, kCloseNudgeMs)) {
        std::lock_guard lock(mutex_);
        runFlag_ = 1;
        wake_ = true;
        workerWake_.notify_all();
        line().interrupt();
    }
    std::lock_guard lock(mutex_);
    line().purgeInput();
    line().close();
    portOpen_ = false;
    lineLost_ = false;
    rtsByHand_ = false;
    runFlag_ = 0;
    if (state_ != StatePortNotOpened) setState(StatePortNotOpened);
}

bool TModThread::OpenFirstFreePort()
{
    int speed, dataBits, parity, stopBits;
    {
        std::lock_guard lock(mutex_);
        speed = speedIndex_;
        dataBits = dataBitsIndex_;
        parity = parityIndex_;
        stopBits = stopBitsIndex_;
    }
    // Only the ports that exist: the kernel's placeholder ttyS nodes are no ports to try.
    for (const int n : platform::presentPorts())
        if (OpenPort(n, speed, dataBits, parity, stopBits)) return true;
    std::lock_guard lock(mutex_);
    portNumber_ = 0;
    return false;
}

void TModThread::lineSettingChanged()
{
    {
        std::lock_guard lock(mutex_);
        if (!portOpen_) return;
    }
    CancelTransaction();
    applyLine();
}

void TModThread::applyLine()
{
    LineError failure;
    bool gone = false;
    int portNumber = 0;
    std::string devicePath;
    {
        std::lock_guard lock(mutex_);
        // A dead line is left alone until it is opened again; it was reported when it died.
        if (lineLost_) return;
        const platform::LineSettings wanted{kSpeeds[speedIndex_], kParityLetters[parityIndex_],
                                            dataBitsIndex_ == 1 ? 7 : 8, stopBitsIndex_ == 1 ? 2 : 1};
        std::string step;
        if (!line().applyLineSettings(wanted, failure.error, step)) {
            failure.title = step == "parse" ? "ModThread BuildCommDCB - GetLastError"
                                            : "ModThread SetCommState - GetLastError";
            gone = platform::isLineGoneError(failure.error);
            if (gone) {
                lineLost_ = true;
                portNumber = portNumber_;
                devicePath = devicePath_;
            }
        }
        platform::LineSettings applied = wanted;
        line().currentLineSettings(applied);
        const int bits = BitsPerCharacter(applied.dataBits, applied.parity != 'N', applied.stopBits);
        const LineTiming timing = LookUpTiming(applied.baud, bits);
        charTime_ = timing.charTimeMs;
        frameGap_ = timing.frameGapMs;
        interFrameGapMicros_ = InterFrameGapMicros(applied.baud, bits);
        applyTimeouts();
    }
    // Shown without the lock: the dialog runs an event loop of its own.
    if (gone) reportLineGone(failure.title, portNumber, devicePath, failure.error);
    else if (failure.title) platform::showSystemError(failure.title, failure.error);
}

void TModThread::applyTimeouts()
{
    if (rtuTimeout_ != 0) intervalTimeout_ = rtuTimeout_;
    else if (protocol_ == ProtocolRtu) intervalTimeout_ = (frameGap_ < 16 && rtsByHand_) ? 16 : frameGap_;
    else intervalTimeout_ = 50;
    // Frames may reach us in more pieces, and later, over a network.
    if (networkMs_ > 0) intervalTimeout_ = std::max(intervalTimeout_, networkMs_ / 2);
    totalTimeout_ = responseTimeout_ + networkMs_;
}

void TModThread::setLineIndex(int& field, int index, int last)
{
    if (index < 0 || index > last) return;
    {
        std::lock_guard lock(mutex_);
        field = index;
    }
    lineSettingChanged();
}

void TModThread::SetSpeedIndex(int index) { setLineIndex(speedIndex_, index, kSpeedCount - 1); }
void TModThread::SetDataBitsIndex(int index) { setLineIndex(dataBitsIndex_, index, 1); }
void TModThread::SetParityIndex(int index) { setLineIndex(parityIndex_, index, 2); }
void TModThread::SetStopBitsIndex(int index) { setLineIndex(stopBitsIndex_, index, 1); }

void TModThread::SetProtocol(int protocol)
{
    std::lock_guard lock(mutex_);
    protocol_ = protocol;
    // The inter-character time-out depends on the framing: keep it in step.
    applyTimeouts();
}

void TModThread::SetCommMode(int mode)
{
    std::lock_guard lock(mutex_);
    commMode_ = mode;
}

void TModThread::SetResponseTimeout(int ms)
{
    std::lock_guard lock(mutex_);
    responseTimeout_ = ms;
    applyTimeouts();
}

void TModThread::SetRtuTimeout(int ms)
{
    std::lock_guard lock(mutex_);
    rtuTimeout_ = ms;
    applyTimeouts();
}

void TModThread::SetNumberOfTries(int tries)
{
    std::lock_guard lock(mutex_);
    numberOfTries_ = std::max(1, tries);
}

void TModThread::SetWrittenTiming(bool on)
{
    std::lock_guard lock(mutex_);
    writtenTiming_ = on;
}

void TModThread::SetCombineRegisters(bool on)
{
    std::lock_guard lock(mutex_);
    combineRegisters_ = on;
}

void TModThread::SetLargestRequest(int registers)
{
    std::lock_guard lock(mutex_);
    largestRequest_ = std::clamp(registers, 1, kLargestRequestDefault);
}

#define SETWRIGHT_GETTER(type, name, field) \
    type TModThread::name() const           \
    {                                       \
        std::lock_guard lock(mutex_);       \
        return field;                       \
    }

SETWRIGHT_GETTER(int, SpeedIndex, speedIndex_)
SETWRIGHT_GETTER(int, DataBitsIndex, dataBitsIndex_)
SETWRIGHT_GETTER(int, ParityIndex, parityIndex_)
SETWRIGHT_GETTER(int, StopBitsIndex, stopBitsIndex_)
SETWRIGHT_GETTER(int, Protocol, protocol_)
SETWRIGHT_GETTER(int, CommMode, commMode_)
SETWRIGHT_GETTER(int, ResponseTimeout, responseTimeout_)
SETWRIGHT_GETTER(int, RtuTimeout, rtuTimeout_)
SETWRIGHT_GETTER(int, NumberOfTries, numberOfTries_)
SETWRIGHT_GETTER(bool, WrittenTiming, writtenTiming_)
SETWRIGHT_GETTER(bool, CombineRegisters, combineRegisters_)
SETWRIGHT_GETTER(int, LargestRequest, largestRequest_)
SETWRIGHT_GETTER(int, State, state_)
SETWRIGHT_GETTER(int, LastResult, lastResult_)
SETWRIGHT_GETTER(int, ExceptionCode, exceptionCode_)
SETWRIGHT_GETTER(int, PortNumber, portNumber_)
SETWRIGHT_GETTER(int, LastPortNumber, lastPortNumber_)
SETWRIGHT_GETTER(bool, IsPortOpen, portOpen_)
SETWRIGHT_GETTER(bool, LineLost, lineLost_)
SETWRIGHT_GETTER(int, LastOpenError, lastOpenError_)
SETWRIGHT_GETTER(std::string, LastOpenErrorText, lastOpenErrorText_)
SETWRIGHT_GETTER(bool, HeardSinceOpen, heardSinceOpen_)
SETWRIGHT_GETTER(bool, RtsByHand, rtsByHand_)
SETWRIGHT_GETTER(std::string, DevicePath, devicePath_)
SETWRIGHT_GETTER(int, CharTime, charTime_)
SETWRIGHT_GETTER(int, FrameGap, frameGap_)
SETWRIGHT_GETTER(int, IntervalTimeout, intervalTimeout_)
SETWRIGHT_GETTER(int, TotalTimeout, totalTimeout_)
SETWRIGHT_GETTER(std::string, TriesText, triesText_)
SETWRIGHT_GETTER(std::string, StatusText, statusText_)
SETWRIGHT_GETTER(std::string, LastResultText, lastResultText_)
SETWRIGHT_GETTER(std::string, TrafficLog, trafficLog_)
SETWRIGHT_GETTER(bool, MemoRemember, memoRemember_)

#undef SETWRIGHT_GETTER

PortSettings TModThread::Settings() const
{
    std::lock_guard lock(mutex_);
    PortSettings s;
    s.port = portNumber_;
    s.speedIndex = speedIndex_;
    s.dataBitsIndex = dataBitsIndex_;
    s.parityIndex = parityIndex_;
    s.stopBitsIndex = stopBitsIndex_;
    s.protocol = protocol_;
    s.commMode = commMode_;
    s.tries = numberOfTries_;
    s.responseTimeoutMs = responseTimeout_;
    s.rtuTimeoutMs = rtuTimeout_;
    s.writtenTiming = writtenTiming_;
    s.combineRegisters = combineRegisters_;
    s.largestRequest = largestRequest_;
    return s;
}

bool TModThread::IsNetworkLine() const
{
    std::lock_guard lock(mutex_);
    return portOpen_ && line_.load() == &network_;
}

void TModThread::SetOnStatus(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    onStatus_ = std::move(handler);
}

void TModThread::SetOnTraffic(std::function<void(const std::string&)> handler)
{
    std::lock_guard lock(mutex_);
    onTraffic_ = std::move(handler);
}

void TModThread::SetOnPrinterText(std::function<void(const std::string&)> handler)
{
    std::lock_guard lock(mutex_);
    onPrinterText_ = std::move(handler);
}

void TModThread::SetTrafficQueue(std::shared_ptr<TrafficQueue> queue)
{
    std::lock_guard lock(mutex_);
    traffic_ = std::move(queue);
}

std::shared_ptr<TrafficQueue> TModThread::Traffic() const
{
    std::lock_guard lock(mutex_);
    return traffic_;
}

void TModThread::SetOnLineLost(std::function<void(int)> handler)
{
    std::lock_guard lock(mutex_);
    onLineLost_ = std::move(handler);
}

void TModThread::SetMemoRemember(bool remember)
{
    std::lock_guard lock(mutex_);
    memoRemember_ = remember;
}

}  // namespace modbus
