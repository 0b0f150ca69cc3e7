// An adapter that stopped sending: while a StalledTransmitter lives, the
// output queue of every line reports bytes waiting and tcdrain() waits, as a
// serial driver's does, until they leave, which is when the object goes.
#pragma once

#include <atomic>

namespace testsupport {

extern std::atomic<bool> outputStalled;

class StalledTransmitter {
public:
    StalledTransmitter();
    ~StalledTransmitter();
    StalledTransmitter(const StalledTransmitter&) = delete;
    StalledTransmitter& operator=(const StalledTransmitter&) = delete;
};

}  // namespace testsupport
