/*
 * Counts records since the last clear and keeps answer times in a histogram of
 * tenth-of-a-millisecond buckets, from which percentileMs reads the median and the 95th
 * percentile. text joins the counts into one line.
 */
#include "monitor/TrafficSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace monitor {

void TrafficSummary::add(const modbus::TrafficRecord& record)
{
    // Stray input counts apart and is not a transaction.
    if (record.kind == modbus::TrafficKind::StrayInput) {
        ++stray_;
        return;
    }
    ++transactions_;
    if (modbus::TrafficFailed(record)) ++failures_;
    // Example: 3 tries add 2 retries.
    if (record.tries > 1) retries_ += static_cast<std::uint64_t>(record.tries - 1);
    // A negative time still counts as a transaction but is left out of the answered times.
    if (record.responseMs < 0) return;
    if (histogram_.empty()) histogram_.assign(kBuckets, 0);
    // Example: 12.34 ms rounds to bucket 123; longer times all fall into the last bucket.
    const auto bucket = std::min<long long>(kBuckets - 1, std::llround(record.responseMs * 10));
    ++histogram_[static_cast<std::size_t>(std::max(0LL, bucket))];
    maxMs_ = answered_ == 0 ? record.responseMs : std::max(maxMs_, record.responseMs);
    ++answered_;
}

double TrafficSummary::percentileMs(double fraction) const
{
    if (answered_ == 0) return -1;
    // The smallest time that at least `fraction` of the answers did not exceed.
    const auto wanted = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(answered_)));
    std::uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += histogram_[static_cast<std::size_t>(i)];
        if (seen < std::max<std::uint64_t>(wanted, 1)) continue;
        // The last bucket holds every longer answer: only the maximum is known of them.
        return i == kBuckets - 1 ? maxMs_ : std::min(i / 10.0, maxMs_);
    }
    return maxMs_;
}

std::string TrafficSummary::text() const
{
    // snprintf cuts a part off at 255 characters.
    char line[256];
    std::snprintf(line, sizeof line, "Transactions %llu, failures %llu, retries %llu",
                  static_cast<unsigned long long>(transactions_), static_cast<unsigned long long>(failures_),
                  static_cast<unsigned long long>(retries_));
    std::string text = line;
    if (answered_ > 0) {
        std::snprintf(line, sizeof line, "; response ms: median %.1f, 95th percentile %.1f, max %.1f",
                      percentileMs(0.5), percentileMs(0.95), maxMs_);
        text += line;
    } else {
        text += "; no answers";
    }
    if (stray_ > 0) text += "; stray inputs " + std::to_string(stray_);
    if (unseen_ > 0) text += "; " + std::to_string(unseen_) + " records lost unseen";
    return text;
}

}  // namespace monitor
