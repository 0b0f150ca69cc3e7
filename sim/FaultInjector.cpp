/*
 * Decides which simulated faults strike each request and answer. admitRequest and silentFor decide
 * whether a request is answered at all, and lateByFor decides how late. shapeAnswer then drops the
 * answer, gives it another slave address, or marks it so that spoilFrame, called on the framed
 * answer afterwards, spoils its checksum. Requests and answers are counted apart, so every-Nth
 * faults follow the answers actually shaped.
 */
#include "sim/FaultInjector.h"

#include <cstdint>

namespace sim {

bool FaultInjector::admitRequest()
{
    ++requests_;
    // With silentAfter 5, requests 1 to 5 pass and every later one is refused; -1 keeps the device
    // talking.
    return settings_.silentAfter < 0 || requests_ <= settings_.silentAfter;
}

namespace {

std::uint16_t startRegister(const Bytes& message) { return static_cast<std::uint16_t>(message[2] << 8 | message[3]); }

}  // namespace

bool FaultInjector::silentFor(const Bytes& message) const
{
    if (message.size() < 4) return false;
    for (const auto silent : settings_.silentRegisters) {
        if (silent == startRegister(message)) return true;
    }
    if (message.size() < 6) return false;
    // Reads and writes alike carry their register count after the start.
    const int count = message[4] << 8 | message[5];
    for (const auto covered : settings_.silentCoveredRegisters) {
        // Start 100 with count 4 covers registers 100 to 103.
        if (covered >= startRegister(message) && covered < startRegister(message) + count) return true;
    }
    return false;
}

int FaultInjector::lateByFor(const Bytes& message) const
{
    if (message.size() < 4) return 0;
    for (const auto& late : settings_.lateRegisters) {
        if (late.address == startRegister(message)) return late.delayMs;
    }
    return 0;
}

bool FaultInjector::shapeAnswer(Protocol, Bytes& message, std::string& note)
{
    ++answers_;
    corruptPending_ = false;
    // A drop is checked first and ends the answer, so with dropEvery 3 the 3rd, 6th and 9th
    // answers are dropped whatever else is due.
    if (due(answers_, settings_.dropEvery)) {
        note = "dropped (fault)";
        return false;
    }
    if (due(answers_, settings_.foreignSlaveEvery) && !message.empty()) {
        // Another slave's address, never 0 and never ours.
        message[0] = static_cast<std::uint8_t>(message[0] % 247 + 1);
        note = "as slave " + std::to_string(message[0]) + " (fault)";
    }
    if (due(answers_, settings_.corruptEvery)) {
        corruptPending_ = true;
        note += note.empty() ? "checksum spoilt (fault)" : ", checksum spoilt";
    }
    return true;
}

void FaultInjector::spoilFrame(Protocol protocol, Bytes& frame) const
{
    if (corruptPending_) spoilChecksum(protocol, frame);
}

Bytes FaultInjector::garbage()
{
    Bytes out(1 + random_() % 4);
    for (auto& b : out) b = static_cast<std::uint8_t>(random_() & 0xFF);
    return out;
}

}  // namespace sim
