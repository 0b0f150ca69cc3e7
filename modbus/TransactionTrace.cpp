/*
 * Collects the traffic record of one master transaction while it runs, and pushes it to the queue
 * from the destructor. The constructor fills in the request's identity. requestBuilt, sending and
 * answered record the frames and the times of each try. At destruction the outcome callback sets
 * the result, and the record goes to the queue. Every step does nothing without a queue.
 */
#include "modbus/TransactionTrace.h"

namespace modbus {

// The function code comes from the communication mode, so the record names the code the mode
// actually uses.
TransactionTrace::TransactionTrace(std::shared_ptr<TrafficQueue> queue, Outcome outcome, int protocol, int mode,
                                   std::uint8_t slave, bool write, std::uint16_t startRegister, int registerCount)
    : queue_(std::move(queue)), outcome_(std::move(outcome))
{
    // Without a queue the record stays at its defaults, and every other member returns at once.
    if (!queue_) return;
    record_.protocol = protocol;
    record_.slave = slave;
    record_.write = write;
    record_.functionCode = write ? WriteFunctionCode(mode) : ReadFunctionCode(mode);
    record_.firstRegister = startRegister;
    record_.registerCount = registerCount;
}

// Runs on every way the transaction ends, including early returns, so each transaction that had a
// queue is pushed exactly once.
TransactionTrace::~TransactionTrace()
{
    if (!queue_) return;
    const auto end = Clock::now();
    // With no try made there is no start time yet, so the record takes the present time and keeps
    // a duration of 0.
    if (record_.tries == 0) {
        // Refused before anything was sent.
        record_.startedMs = TrafficNowMs();
    } else {
        record_.durationMs = msBetween(first_, end);
    }
    // The outcome runs before the push, because the record is moved into the queue afterwards.
    if (outcome_) outcome_(record_);
    queue_->push(std::move(record_));
}

void TransactionTrace::requestBuilt(const Bytes& request)
{
    if (queue_) record_.request = request;
}

// The first try fixes the record's start on both clocks. Later tries only restart the per-try
// timer.
void TransactionTrace::sending()
{
    if (!queue_) return;
    thisTry_ = Clock::now();
    if (record_.tries++ == 0) {
        first_ = thisTry_;
        record_.startedMs = TrafficNowMs();
    }
    // A retry clears the previous try's answer and response time, so the record shows only the
    // last try's answer.
    record_.answer.clear();
    record_.responseMs = -1;
}

void TransactionTrace::answered(const std::uint8_t* bytes, std::size_t count)
{
    if (!queue_) return;
    record_.answer.assign(bytes, bytes + count);
    // Measured from the current try's send, not from the first try. For example, a send at 0 ms
    // and a complete answer at 12.5 ms give 12.5.
    record_.responseMs = msBetween(thisTry_, Clock::now());
}

// Converts a steady-clock span to fractional milliseconds. For example, 2500 µs becomes 2.5.
double TransactionTrace::msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace modbus
