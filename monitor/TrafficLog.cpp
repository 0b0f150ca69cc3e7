#include "monitor/TrafficLog.h"

#include <QMetaObject>

#include <algorithm>

namespace monitor {

TrafficLog::TrafficLog(int rowLimit, QObject* parent)
    : QObject(parent),
      queue_(std::make_shared<modbus::TrafficQueue>()),
      model_(rowLimit, this)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TrafficLog::flush);
    // Any thread may push; the taking is posted to ours.
    queue_->setOnArrival([this] { QMetaObject::invokeMethod(this, &TrafficLog::scheduleFlush, Qt::QueuedConnection); });
}

TrafficLog::~TrafficLog()
{
    // The master may outlive us and keep the queue: it must not call back into a dead object.
    queue_->setOnArrival(nullptr);
}

void TrafficLog::scheduleFlush()
{
    if (timer_.isActive()) return;
    const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : kRepaintMs;
    timer_.start(static_cast<int>(std::max<qint64>(0, kRepaintMs - since)));
}

void TrafficLog::flush()
{
    timer_.stop();
    sinceFlush_.start();
    std::vector<modbus::TrafficRecord> records = queue_->takeAll();
    summary_.addUnseen(queue_->takeDropped());
    for (const auto& record : records) summary_.add(record);
    if (paused_) {
        held_.insert(held_.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
        // Only the newest rows could be shown on resuming.
        const auto limit = static_cast<std::size_t>(model_.rowLimit());
        if (held_.size() > limit) held_.erase(held_.begin(), held_.end() - static_cast<std::ptrdiff_t>(limit));
    } else {
        model_.append(std::move(records));
    }
    emit updated();
}

void TrafficLog::setPaused(bool paused)
{
    if (paused == paused_) return;
    paused_ = paused;
    if (!paused_) {
        model_.append(std::move(held_));
        held_.clear();
        flush();
    }
}

void TrafficLog::clear()
{
    queue_->takeAll();
    queue_->takeDropped();
    held_.clear();
    model_.clear();
    summary_.clear();
    emit updated();
}

}  // namespace monitor
