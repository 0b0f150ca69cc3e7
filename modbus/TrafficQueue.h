// Carries traffic records from whichever thread the master runs a transaction
// or drains stray input on to the one that shows or stores them. Bounded: when
// nobody takes them, the oldest go and are counted, so a stalled reader costs
// memory up to the bound and never blocks the master.
#pragma once

#include "modbus/TrafficRecord.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace modbus {

class TrafficQueue {
public:
    // Twice the monitor's rows: a burst the taker has not yet seen is still counted whole.
    static constexpr std::size_t kDefaultCapacity = 200000;

    explicit TrafficQueue(std::size_t capacity = kDefaultCapacity);

    // Run on the pushing thread, with the queue locked, when the queue turns
    // from empty to holding records: it must only schedule the taking, never
    // block or touch the queue.
    void setOnArrival(std::function<void()> handler);

    void push(TrafficRecord record);
    std::vector<TrafficRecord> takeAll();
    // The oldest `count` records at most; the rest stay (and no arrival is announced for them).
    std::vector<TrafficRecord> take(std::size_t count);
    bool empty() const;
    // Records pushed out unseen since the last call.
    std::size_t takeDropped();

    // Stamped on every transaction pushed while it is set (the caller's side
    // knows what a transaction is for; the master does not). Returns the one it replaces.
    std::string setMeaning(std::string meaning);
    // Replaces the meaning of the newest transaction still waiting here, once
    // its outcome (a value read) is known.
    void amendLastMeaning(const std::string& meaning);
    // Transactions pushed since the queue was made, taken or not.
    std::uint64_t transactionCount() const;

private:
    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::deque<TrafficRecord> records_;
    std::size_t dropped_ = 0;
    std::uint64_t transactions_ = 0;
    std::string meaning_;
    std::function<void()> onArrival_;
};

}  // namespace modbus
