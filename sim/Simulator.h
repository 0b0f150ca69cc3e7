// The running simulator: the pseudo-terminal, the device behind it, and the
// loop that waits in poll() for requests, signals and its own timers.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/FaultInjector.h"
#include "sim/PtyLine.h"
#include "sim/RequestFramer.h"
#include "sim/SimOptions.h"
#include "sim/TcpServerLine.h"

#include <deque>
#include <string>
#include <vector>

namespace sim {

// The whole program: parses the arguments, serves until SIGINT or SIGTERM.
int runSimulator(int argc, char** argv);

// Builds the device from the options and the model library.
bool buildDevice(const SimOptions& options, const std::string& executablePath, DeviceModel& device,
                 std::string& description, std::string& error);

// Milliseconds that `bytes` characters take on the wire.
int wireTimeMs(std::size_t bytes, const LineConfig& line);
// The silence that separates two RTU frames at the line's speed; none in ASCII.
int frameGapMs(const LineConfig& line);

class Simulator {
public:
    // `others` are further instruments on the same line (not owned), each at its own address.
    Simulator(const SimOptions& options, DeviceModel& device, std::vector<DeviceModel*> others = {});
    // Opens the port (and the link); false with a message.
    bool open(std::string& error);
    const std::string& portPath() const { return overTcp() ? tcp_.address() : pty_.slavePath(); }
    // Serves until SIGINT or SIGTERM; SIGINT, SIGTERM and SIGUSR1 must be
    // blocked in the calling thread and delivered through `signalFd`.
    void serve(int signalFd);
    void writeDump();

private:
    struct PendingAnswer {
        bool active = false;
        Bytes frame;
        Millis due = 0;
        Reply reply;
        std::string traffic;
        bool dropped = false;
        bool late = false;
        DeviceModel* device = nullptr;
    };

    void readLine(Millis now);
    void takeFrames(Millis now);
    void handleFrame(const ReceivedFrame& frame, Millis now);
    void finishAnswer(Millis now);
    void takeHeardMeanwhile(Millis now);
    void applyAfterAnswer(DeviceModel& device, const Reply& reply, Millis now);
    // The instrument a request is addressed to; the first one for any other address.
    DeviceModel& deviceFor(std::uint8_t address);
    void configureFramer();
    int nextTimeout(Millis now) const;
    void trace(const std::string& line) const;
    bool overTcp() const { return options_.tcpPort >= 0; }
    int lineFd() const { return overTcp() ? tcp_.fd() : pty_.fd(); }
    std::size_t readLineBytes(std::uint8_t* buffer, std::size_t capacity);
    void writeLine(const std::uint8_t* data, std::size_t length);

    SimOptions options_;
    DeviceModel& device_;
    std::vector<DeviceModel*> others_;
    PtyLine pty_;
    TcpServerLine tcp_;
    RequestFramer framer_;
    FaultInjector faults_;
    PendingAnswer pending_;
    // Requests heard while a late answer was being prepared, answered in turn after it.
    std::deque<ReceivedFrame> heardMeanwhile_;
    Millis silentUntil_ = 0;
    Millis nextGarbage_ = 0;
};

}  // namespace sim
