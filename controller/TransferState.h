// What a running configuration read or write keeps between its transactions:
// a request to stop before the next parameter, the slave address it holds,
// the registers its combined runs already moved, and the most registers the
// device takes in one request (learned once, kept for the session).
#pragma once

#include "controller/RegisterRuns.h"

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

    // The largest request a combined run may make under `frameLimit` and the master's own limit.
    [[nodiscard]] int requestLimit(int frameLimit, int masterLimit) const;
    // The device refused a run of `runRegisters` as too long: later runs take at most half of it.
    void noteRefusal(int runRegisters);

private:
    bool cancelRequested_ = false;
    int slave_ = 0;
    RegisterWords runWords_;
    // 0 while no longer request was refused.
    int combinedLimit_ = 0;
};

}  // namespace controller
