// The monitor's summary line: how many transactions, how many failed, how many
// extra tries they took, and how long answers took (median, 95th percentile,
// maximum), counted since the last Clear — rows the view has dropped included.
#pragma once

#include "modbus/TrafficRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace monitor {

class TrafficSummary {
public:
    void add(const modbus::TrafficRecord& record);
    // Records lost before anyone saw them: counted, though nothing is known of them.
    void addUnseen(std::size_t count) { unseen_ += count; }
    void clear() { *this = TrafficSummary(); }

    std::uint64_t transactions() const { return transactions_; }
    std::uint64_t failures() const { return failures_; }
    std::uint64_t retries() const { return retries_; }
    std::uint64_t strayInputs() const { return stray_; }
    std::uint64_t unseen() const { return unseen_; }
    // Response times in ms of the answered transactions; negative when there is none.
    double percentileMs(double fraction) const;
    double maxMs() const { return answered_ == 0 ? -1 : maxMs_; }

    std::string text() const;

private:
    // Tenths of a millisecond up to ten seconds; longer answers share the last bucket
    // and the maximum is kept exactly, so memory stays fixed however long the run.
    static constexpr int kBuckets = 100000;

    std::uint64_t transactions_ = 0;
    std::uint64_t failures_ = 0;
    std::uint64_t retries_ = 0;
    std::uint64_t stray_ = 0;
    std::uint64_t unseen_ = 0;
    std::uint64_t answered_ = 0;
    double maxMs_ = 0;
    std::vector<std::uint32_t> histogram_;
};

}  // namespace monitor
