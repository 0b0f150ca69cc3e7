// A scripted device on the far end of a pseudo-terminal. The master under test
// opens it as COMn through a ports folder of links; the peer's thread reads
// each request frame and answers with whatever the test's responder returns.
#pragma once

#include "support/TempDir.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Frame = std::vector<std::uint8_t>;

class PtyPeer {
public:
    // Returns the answer to send, or nothing to stay silent.
    using Responder = std::function<std::optional<Frame>(const Frame& request, int requestNumber)>;
    // What a misbehaving device sends, piece by piece: each piece `afterMs`
    // after the one before (the first after the request). The device hears
    // the next request only once it has sent the last piece.
    struct Piece {
        int afterMs = 0;
        Frame bytes;
    };
    using Script = std::vector<Piece>;
    using ScriptedResponder = std::function<Script(const Frame& request, int requestNumber)>;
    using Clock = std::chrono::steady_clock;

    // `portsFolder` empty: a ports folder of the peer's own; otherwise its
    // link goes into that folder, replacing a link of the same name.
    explicit PtyPeer(int portNumber, bool asciiFraming = false, const std::string& portsFolder = {});
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    void setResponder(Responder responder);
    // Takes the place of the responder and of setTiming().
    void setScriptedResponder(ScriptedResponder responder);
    // The device's own timing: it answers `delayMs` after a request, and sends
    // an answer longer than `splitAt` bytes (0: never) in two pieces with a
    // pause of `pauseMs` between them.
    void setTiming(int delayMs, std::size_t splitAt = 0, int pauseMs = 0);
    // Asked just before an answer goes out; false loses the answer, as a
    // collision on a half-duplex bus would.
    void setBusCheck(std::function<bool()> busFree);
    // Writes bytes towards the master at once, as stray input.
    void sendRaw(const Frame& bytes);
    std::vector<Frame> requests() const;
    // When each request was complete, and when each answer's last piece went out.
    std::vector<Clock::time_point> requestTimes() const;
    std::vector<Clock::time_point> answerTimes() const;
    bool waitForRequests(std::size_t count, int timeoutMs) const;
    // The far end goes away, as an unplugged adapter does.
    void hangUp();
    // The speed the master set on its end of the line.
    int lineSpeed() const;
    const std::string& portsDirectory() const { return portsDir_; }
    // The pseudo-terminal the port's link leads to.
    const std::string& terminal() const { return terminal_; }

private:
    void serve();
    void stopServing();
    bool frameComplete(const Frame& pending) const;
    // Waits `ms` unless the peer is stopped meanwhile; false when stopped.
    bool pause(int ms) const;
    void answer(const Frame& frame);
    // Plays a scripted answer; false when the peer was stopped meanwhile.
    bool play(const Script& script);
    void sendLast(const Frame& bytes);

    TempDir ports_;
    std::string portsDir_;
    std::string terminal_;
    int master_ = -1;
    int slave_ = -1;
    int stopFd_ = -1;
    bool ascii_ = false;
    std::string previousPortsDir_;
    bool hadPortsDir_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Responder responder_;
    ScriptedResponder scripted_;
    std::function<bool()> busFree_;
    int delayMs_ = 0;
    std::size_t splitAt_ = 0;
    int pauseMs_ = 0;
    std::vector<Frame> requests_;
    std::vector<Clock::time_point> requestTimes_;
    std::vector<Clock::time_point> answerTimes_;
    std::thread thread_;
};

// RTU helpers for responders.
Frame withCrc(Frame frame);
Frame asciiFrame(Frame binary);
// Decodes an ASCII request into its binary bytes (LRC included).
Frame decodeAscii(const Frame& ascii);

}  // namespace testsupport
