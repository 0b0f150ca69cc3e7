// The master's port and line settings: opening and closing the port, applying
// the line and its time-outs, and the settings and state as the callers read them.
#include "modbus/Modthread.h"

#include "modbus/ModthreadShared.h"
#include "modbus/PortLoss.h"
#include "modbus/TimingTables.h"
#include "platform/MessageSeam.h"
#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"

#include <cerrno>

namespace modbus {
namespace {

using masterparts::kGuardMs;

// How often ClosePort repeats its stop request while it waits for the worker to set runFlag_ back
// to 0.
constexpr int kCloseNudgeMs = 250;
// Indexed by parityIndex_ (0 none, 1 even, 2 odd); applyLine hands the letter to the line, and 'N'
// alone means no parity bit.
constexpr char kParityLetters[] = {'N', 'E', 'O'};

// Carries a failure out of the locked section so that the message can be shown after the mutex is
// released; a null title means nothing failed.
struct LineError {
    const char* title = nullptr;
    int error = 0;
};

}  // namespace

// ---- port and line settings -----------------------------------------------

bool TModThread::OpenPort(int portNumber, int speedIndex, int dataBitsIndex, int parityIndex, int stopBitsIndex)
{
    // The old line is released first, so the worker has let go of it before the port number and
    // indices change.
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
    // Port 0 stores the settings and opens nothing, which counts as success.
    if (portNumber == 0) return true;
    const std::string path = platform::devicePathForPort(portNumber);
    const bool network = platform::looksLikeNetworkAddress(path);
    // The implementation is chosen by what the device path looks like, not by the port number.
    platform::Line* chosen = network ? static_cast<platform::Line*>(&network_) : &serial_;
    {
        std::lock_guard lock(mutex_);
        line_ = chosen;
        // The extra latency feeds applyTimeouts, which widens both time-outs for a network line.
        networkMs_ = chosen->extraLatencyMs();
    }
    // An empty path skips the open and reports ENOENT.
    int error = path.empty() ? ENOENT : 0;
    bool opened = false;
    if (!path.empty() && network) {
        // Resolving and connecting take their time: the window goes on meanwhile.
        bool done = false;
        // The lambda writes the locals by reference, so it must be joined before they go out of
        // scope; it sets done and notifies under the mutex, so that waitFor sees the result.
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
        // Set on every attempt, so callers read 0 and an empty text after a success.
        lastOpenError_ = opened ? 0 : error;
        lastOpenErrorText_ = opened ? std::string() : chosen->openErrorText(error);
        if (opened) devicePath_ = PortDevicePath(portNumber);
    }
    if (!opened) return false;

    {
        std::lock_guard lock(mutex_);
        // rtsByHand_ must be set before applyTimeouts runs, because in RTU mode it raises a short
        // inter-character time-out to 16 ms.
        rtsByHand_ = line().rtsControl() == platform::RtsControl::ByHand;
        portOpen_ = true;
        lineLost_ = false;
        heardSinceOpen_ = false;
        lineActiveAt_ = {};
        settling_ = false;
        discarded_.clear();
        // Called with the mutex held: applyTimeouts takes no lock of its own.
        applyTimeouts();
    }
    // Nothing runs on a port that has just opened: apply, but cancel nothing.
    applyLine();
    {
        std::lock_guard lock(mutex_);
        // runFlag_ 2 tells the worker the port is running; on seeing it with portOpen_ set, run()
        // moves from StatePortNotOpened to StateIdle.
        runFlag_ = 2;
        wake_ = true;
        workerWake_.notify_all();
    }
    // Waits at most kGuardMs for the worker to reach idle, or for a close to change runFlag_; the
    // open counts as successful either way.
    waitFor([&] { return state_ == StateIdle || runFlag_ != 2; }, kGuardMs);
    return true;
}

// Close handshake: runFlag_ 1 asks the worker to stop, and the worker sets it to 0 once it no
// longer uses the line; only then is the descriptor closed.
void TModThread::ClosePort()
{
    {
        std::lock_guard lock(mutex_);
        // The last real port is remembered so that PortReturnOffer can tell whether anyone has
        // chosen another port since a loss.
        if (portNumber_ != 0) lastPortNumber_ = portNumber_;
        portNumber_ = 0;
        // An already closed port only has its number cleared.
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
    // Pending input is purged and the line closed under the mutex, so no caller sees portOpen_
    // true on a closed line.
    std::lock_guard lock(mutex_);
    line().purgeInput();
    line().close();
    portOpen_ = false;
    lineLost_ = false;
    rtsByHand_ = false;
    runFlag_ = 0;
    if (state_ != StatePortNotOpened) setState(StatePortNotOpened);
}

// Each port is tried with the settings in use; the first one that opens ends the search.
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
    // A failed OpenPort leaves the tried port number behind, so it is cleared when no port opened.
    portNumber_ = 0;
    return false;
}

// On a closed port a change is only stored; on an open one the running transaction is cancelled
// before the line is reconfigured.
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
        // Indices map to line values, e.g. speed 3, data bits 0, parity 1, stop bits 0 give 9600
        // baud, 8 data bits, 'E' and 1 stop bit; data bits index 1 means 7 and stop bits index 1
        // means 2.
        const platform::LineSettings wanted{kSpeeds[speedIndex_], kParityLetters[parityIndex_],
                                            dataBitsIndex_ == 1 ? 7 : 8, stopBitsIndex_ == 1 ? 2 : 1};
        std::string step;
        if (!line().applyLineSettings(wanted, failure.error, step)) {
            // A "parse" step means the settings could not be built; any other step means they
            // could not be applied.
            failure.title = step == "parse" ? "ModThread BuildCommDCB - GetLastError"
                                            : "ModThread SetCommState - GetLastError";
            // A vanished device marks the line lost, and the port number and path are copied for
            // the report made after unlocking.
            gone = platform::isLineGoneError(failure.error);
            if (gone) {
                lineLost_ = true;
                portNumber = portNumber_;
                devicePath = devicePath_;
            }
        }
        // Timing follows what the line reports it now uses, falling back to the wanted values, so
        // it is recomputed even after a failed apply.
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

// The caller must hold the mutex. Example: RTU with no RTU time-out, frameGap_ 4 and RTS by hand
// gives 16; with networkMs_ 200 that rises to max(16, 100) = 100, and a 500 ms response time-out
// becomes a total of 700.
void TModThread::applyTimeouts()
{
    if (rtuTimeout_ != 0) intervalTimeout_ = rtuTimeout_;
    else if (protocol_ == ProtocolRtu) intervalTimeout_ = (frameGap_ < 16 && rtsByHand_) ? 16 : frameGap_;
    else intervalTimeout_ = 50;
    // Frames may reach us in more pieces, and later, over a network.
    if (networkMs_ > 0) intervalTimeout_ = std::max(intervalTimeout_, networkMs_ / 2);
    totalTimeout_ = responseTimeout_ + networkMs_;
}

// An index outside 0..last is ignored and does not reconfigure the line; a valid one is stored and
// then applied.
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

// The inter-character time-out depends on the framing: it follows.
void TModThread::SetProtocol(int protocol) { setLocked(protocol_, protocol, true); }

void TModThread::SetCommMode(int mode) { setLocked(commMode_, mode); }

void TModThread::SetResponseTimeout(int ms) { setLocked(responseTimeout_, ms, true); }

void TModThread::SetRtuTimeout(int ms) { setLocked(rtuTimeout_, ms, true); }

// Values below 1 become 1; no upper limit is applied here.
void TModThread::SetNumberOfTries(int tries) { setLocked(numberOfTries_, std::max(1, tries)); }

void TModThread::SetWrittenTiming(bool on) { setLocked(writtenTiming_, on); }

void TModThread::SetCombineRegisters(bool on) { setLocked(combineRegisters_, on); }

void TModThread::SetLargestRequest(int registers)
{
    // Held to 1..125, the registers one read answer holds.
    setLocked(largestRequest_, std::clamp(registers, 1, kLargestRequestDefault));
}

// Each getter copies its field under the mutex, so string getters return a copy taken while no
// other thread can change it.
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
    // Every field is read under one lock, so the snapshot never mixes settings from before and
    // after a change.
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
    // True only for an open port whose line is the network implementation.
    return portOpen_ && line_.load() == &network_;
}

void TModThread::SetOnStatus(std::function<void()> handler) { setLocked(onStatus_, std::move(handler)); }

void TModThread::SetOnTraffic(std::function<void(const std::string&)> handler) { setLocked(onTraffic_, std::move(handler)); }

void TModThread::SetOnPrinterText(std::function<void(const std::string&)> handler) { setLocked(onPrinterText_, std::move(handler)); }

void TModThread::SetTrafficQueue(std::shared_ptr<TrafficQueue> queue) { setLocked(traffic_, std::move(queue)); }

// Returns a shared copy, so the queue stays alive for the caller even if SetTrafficQueue replaces
// it.
std::shared_ptr<TrafficQueue> TModThread::Traffic() const
{
    std::lock_guard lock(mutex_);
    return traffic_;
}

void TModThread::SetOnLineLost(std::function<void(int)> handler) { setLocked(onLineLost_, std::move(handler)); }

void TModThread::SetMemoRemember(bool remember) { setLocked(memoRemember_, remember); }

}  // namespace modbus
