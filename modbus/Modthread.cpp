// The master's construction, its state and status texts, and the transactions
// run on the caller's thread. The worker's reception is in ModthreadReception.cpp,
// the port and the line settings in ModthreadLine.cpp.
#include "modbus/Modthread.h"

#include "modbus/ModthreadShared.h"
#include "modbus/TimingTables.h"
#include "modbus/TransactionTrace.h"
#include "platform/MessageSeam.h"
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
using masterparts::kGuardMs;

constexpr auto kShortGap = 2500us;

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
            abortRequested_ = false;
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

    const auto aborted = [&] {
        std::lock_guard lock(mutex_);
        return abortRequested_;
    };
    int sent = 0;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (!waitForQuietLine(protocol)) {
            finish(ResultAborted);
            appendTraffic("\r\n" + ResultText(ResultAborted));
            return TransactionFailed;
        }
        if (aborted()) break;
        sent = attempt;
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
        if (state != StateResponseReceived && aborted()) break;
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
    if (aborted()) {
        {
            std::lock_guard lock(mutex_);
            // A request sent may still be answered: the next one waits for the line to fall silent.
            if (sent > 0) {
                settling_ = true;
                settleFrom_ = Clock::now();
            }
            tryCount_ = sent;
        }
        finish(ResultAborted);
        appendTraffic("\r\n" + ResultText(ResultAborted));
        return TransactionFailed;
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

void TModThread::AbortTransaction()
{
    {
        std::lock_guard lock(mutex_);
        if (!inTransaction_) return;
        abortRequested_ = true;
    }
    CancelTransaction();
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

}  // namespace modbus
