/*
 * Holds a bounded, mutex-guarded queue of traffic records between the thread that pushes them and
 * the thread that takes them. push counts transactions, stamps the current meaning on them, drops
 * the oldest record when the queue is full and announces the change from empty to holding records.
 * The taking side drains the queue with takeAll or take, and reads the drop count with
 * takeDropped.
 */
#include "modbus/TrafficQueue.h"

namespace modbus {

// A capacity of 0 is raised to 1, so push always has room for the record it was given.
TrafficQueue::TrafficQueue(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

void TrafficQueue::setOnArrival(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    onArrival_ = std::move(handler);
}

void TrafficQueue::push(TrafficRecord record)
{
    std::lock_guard lock(mutex_);
    // The count includes transactions that are later dropped or never taken.
    if (record.kind == TrafficKind::Transaction) ++transactions_;
    // A meaning the record already carries is kept, and only an empty one is filled from
    // setMeaning.
    if (record.kind == TrafficKind::Transaction && record.meaning.empty()) record.meaning = meaning_;
    // When full, the oldest record makes room and is counted for takeDropped.
    if (records_.size() >= capacity_) {
        records_.pop_front();
        ++dropped_;
    }
    records_.push_back(std::move(record));
    // Under the lock, so that once the handler is taken away it is never run again.
    if (records_.size() == 1 && onArrival_) onArrival_();
}

// Swaps the queue out under the lock, then moves the records into the vector after the lock is
// released, so the pusher is held up only for the swap.
std::vector<TrafficRecord> TrafficQueue::takeAll()
{
    std::deque<TrafficRecord> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(records_);
    }
    // Records keep their oldest-first order.
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

// The oldest min(count, size) records are moved out and erased. A count of 0 returns nothing and
// leaves the queue as it was.
std::vector<TrafficRecord> TrafficQueue::take(std::size_t count)
{
    std::lock_guard lock(mutex_);
    const auto end = records_.begin() + static_cast<std::ptrdiff_t>(std::min(count, records_.size()));
    std::vector<TrafficRecord> taken(std::make_move_iterator(records_.begin()), std::make_move_iterator(end));
    records_.erase(records_.begin(), end);
    return taken;
}

bool TrafficQueue::empty() const
{
    std::lock_guard lock(mutex_);
    return records_.empty();
}

// Reading the count resets it, so each dropped record is reported once.
std::size_t TrafficQueue::takeDropped()
{
    std::lock_guard lock(mutex_);
    const std::size_t dropped = dropped_;
    dropped_ = 0;
    return dropped;
}

// Swapping hands the previous meaning back to the caller, so a caller can restore it when its own
// work is done.
std::string TrafficQueue::setMeaning(std::string meaning)
{
    std::lock_guard lock(mutex_);
    std::swap(meaning_, meaning);
    return meaning;
}

std::uint64_t TrafficQueue::transactionCount() const
{
    std::lock_guard lock(mutex_);
    return transactions_;
}

// Searches from the newest record and skips stray input. When no transaction is still queued,
// nothing changes.
void TrafficQueue::amendLastMeaning(const std::string& meaning)
{
    std::lock_guard lock(mutex_);
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (it->kind != TrafficKind::Transaction) continue;
        it->meaning = meaning;
        return;
    }
}

}  // namespace modbus
