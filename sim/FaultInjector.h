// Faults a bad line or a sick device would show, counted per answer.
#pragma once

#include "sim/RequestFramer.h"
#include "sim/SimOptions.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sim {

struct FaultSettings {
    int dropEvery = 0;
    int corruptEvery = 0;
    int foreignSlaveEvery = 0;
    long silentAfter = -1;
    int idleGarbageMs = 0;
    std::vector<std::uint16_t> silentRegisters;
    std::vector<LateRegister> lateRegisters;
    std::vector<std::uint16_t> silentCoveredRegisters;
};

class FaultInjector {
public:
    explicit FaultInjector(const FaultSettings& settings) : settings_(settings) {}

    // Counts a request meant for the device; false once the device has gone silent for good.
    bool admitRequest();
    // True for a request the device never answers because of the register it
    // starts at, or of a register among those it reads or writes.
    bool silentFor(const Bytes& message) const;
    // How much later than usual a request is answered because of the register it starts at.
    int lateByFor(const Bytes& message) const;
    // Applies the faults due for this answer to the message before it is
    // framed, or to the frame after; false when the answer is to be dropped.
    // `note` names what was done.
    bool shapeAnswer(Protocol protocol, Bytes& message, std::string& note);
    void spoilFrame(Protocol protocol, Bytes& frame) const;
    bool corruptThisOne() const { return corruptPending_; }

    int idleGarbageMs() const { return settings_.idleGarbageMs; }
    Bytes garbage();

private:
    static bool due(long count, int every) { return every > 0 && count % every == 0; }

    FaultSettings settings_;
    long requests_ = 0;
    long answers_ = 0;
    bool corruptPending_ = false;
    std::minstd_rand random_{20240501};
};

}  // namespace sim
