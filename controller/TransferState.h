// What a running configuration read or write keeps between its transactions:
// a request to stop before the next parameter, the slave address it holds,
// the registers its combined runs already moved, and the most registers the
// device takes in one request (learned once, kept for the session).
#pragma once

#include "controller/RegisterRuns.h"

#include <optional>
#include <set>
#include <utility>

namespace controller {

class TransferState {
public:
    // Asked from a handler while the transfer waits; the transfer stops before its next parameter.
    void requestCancel() { cancelRequested_ = true; }
    [[nodiscard]] bool cancelRequested() const { return cancelRequested_; }
    // At a transfer's start (a request left from a refused operation is void) and end.
    void clearCancel() { cancelRequested_ = false; }

    // The slave address every transaction of the transfer goes to; 0 outside transfers.
    int slave() const { return slave_; }
    void holdSlave(int busAddress) { slave_ = busAddress & 0xFF; }
    void releaseSlave() { slave_ = 0; }

    // What the runs of the present stretch moved, for the parameters' own transfers.
    RegisterWords& runWords() { return runWords_; }

    // The parameters the reads and the writes go to: every one while none are
    // named. A read and a write keep their limits apart, so a write of a few
    // values may still read back whole menus.
    void limitReads(std::set<const Parameter*> parameters) { readLimit_ = std::move(parameters); }
    void limitWrites(std::set<const Parameter*> parameters) { writeLimit_ = std::move(parameters); }
    void clearLimits()
    {
        readLimit_.reset();
        writeLimit_.reset();
    }
    [[nodiscard]] bool readLimited() const { return readLimit_.has_value(); }
    [[nodiscard]] bool reads(const Parameter& parameter) const { return !readLimit_ || readLimit_->count(&parameter) != 0; }
    [[nodiscard]] bool writes(const Parameter& parameter) const
    {
        return !writeLimit_ || writeLimit_->count(&parameter) != 0;
    }

    // The device answered as the one identified a moment ago, in the same
    // operation (the read a changed-only write follows at once): the next
    // transfer's start need not ask it again. Taken by that start, whatever it does.
    void trustDeviceOnce() { deviceTrusted_ = true; }
    [[nodiscard]] bool takeDeviceTrust() { return std::exchange(deviceTrusted_, false); }

    // The largest request a combined run may make under `frameLimit` and the master's own limit.
    [[nodiscard]] int requestLimit(int frameLimit, int masterLimit) const;
    // The device refused a run of `runRegisters` as too long: later runs take at most half of it.
    void noteRefusal(int runRegisters);

private:
    bool cancelRequested_ = false;
    bool deviceTrusted_ = false;
    int slave_ = 0;
    RegisterWords runWords_;
    std::optional<std::set<const Parameter*>> readLimit_;
    std::optional<std::set<const Parameter*>> writeLimit_;
    // 0 while no longer request was refused.
    int combinedLimit_ = 0;
};

}  // namespace controller
