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
    connect(&timer_, &QTimer::timeout, this, &TrafficLog::takeInTurn);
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

void TrafficLog::takeQueued(std::size_t most)
{
    std::vector<modbus::TrafficRecord> records = queue_->take(most);
    summary_.addUnseen(queue_->takeDropped());
    for (const auto& record : records) summary_.add(record);
    pending_.insert(pending_.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    // Only the newest rows could ever be shown.
    const auto limit = static_cast<std::size_t>(model_.rowLimit());
    if (pending_.size() > limit) pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(limit));
}

void TrafficLog::insertSlice(std::size_t rows)
{
    if (paused_ || pending_.empty()) return;
    const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(std::min(rows, pending_.size()));
    std::vector<modbus::TrafficRecord> slice(std::make_move_iterator(pending_.begin()), std::make_move_iterator(end));
    pending_.erase(pending_.begin(), end);
    model_.append(std::move(slice));
}

void TrafficLog::takeInTurn()
{
    sinceFlush_.start();
    takeQueued(kSliceRows);
    insertSlice(kSliceRows);
    emit updated();
    // The rest follows once the window has had its turn.
    if (!queue_->empty() || (!paused_ && !pending_.empty())) timer_.start(0);
}

void TrafficLog::flush()
{
    timer_.stop();
    sinceFlush_.start();
    takeQueued(static_cast<std::size_t>(-1));
    insertSlice(pending_.size());
    emit updated();
}

void TrafficLog::setPaused(bool paused)
{
    if (paused == paused_) return;
    paused_ = paused;
    if (!paused_) takeInTurn();
}

void TrafficLog::clear()
{
    queue_->takeAll();
    queue_->takeDropped();
    pending_.clear();
    model_.clear();
    summary_.clear();
    emit updated();
}

}  // namespace monitor
