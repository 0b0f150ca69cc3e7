/*
 * Holds the request limit a combined run may use, lowering it after each refusal.
 */
#include "controller/TransferState.h"

#include <algorithm>

namespace controller {

int TransferState::requestLimit(int frameLimit, int masterLimit) const
{
    int limit = std::min(frameLimit, masterLimit);
    // A limit of 0 means no refusal yet, so only the frame and master limits apply.
    if (combinedLimit_ > 0) limit = std::min(limit, combinedLimit_);
    return limit;
}

// Example: a refused run of 9 limits later runs to 4. A refused run of 1 still allows 1.
void TransferState::noteRefusal(int runRegisters) { combinedLimit_ = std::max(1, runRegisters / 2); }

}  // namespace controller
