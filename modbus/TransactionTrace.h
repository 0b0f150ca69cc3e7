// The traffic record of one transaction, filled in as the master goes and
// handed to the traffic queue when the transaction is over, whichever way it
// ends. Without a queue it does nothing, so a master nobody watches pays nothing.
#pragma once

#include "modbus/TrafficQueue.h"

#include <chrono>
#include <functional>
#include <memory>

namespace modbus {

class TransactionTrace {
public:
    // Fills in the result and exception code the master ended with.
    using Outcome = std::function<void(TrafficRecord&)>;

    TransactionTrace(std::shared_ptr<TrafficQueue> queue, Outcome outcome, int protocol, int mode, std::uint8_t slave,
                     bool write, std::uint16_t startRegister, int registerCount);
    ~TransactionTrace();
    TransactionTrace(const TransactionTrace&) = delete;
    TransactionTrace& operator=(const TransactionTrace&) = delete;

    void requestBuilt(const Bytes& request);
    // Before every try.
    void sending();
    // The answer of the current try as it came off the line.
    void answered(const std::uint8_t* bytes, std::size_t count);

private:
    using Clock = std::chrono::steady_clock;
    static double msBetween(Clock::time_point from, Clock::time_point to);

    std::shared_ptr<TrafficQueue> queue_;
    Outcome outcome_;
    TrafficRecord record_;
    Clock::time_point first_{};
    Clock::time_point thisTry_{};
};

}  // namespace modbus
