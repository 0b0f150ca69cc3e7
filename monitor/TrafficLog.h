// Takes the master's traffic records off their queue on the thread that owns
// this object and keeps them for the monitor: in its table model (bounded),
// in the summary (unbounded counts). New rows reach the model at most every
// repaint interval, a slice at a time, so a flood of records costs the window
// a few insertions a second rather than one per record, and no insertion
// holds its event loop for long.
#pragma once

#include "modbus/TrafficQueue.h"
#include "monitor/TrafficSummary.h"
#include "monitor/TrafficTableModel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

namespace monitor {

class TrafficLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowLimit = 100000;
    static constexpr int kRepaintMs = 100;
    // Rows inserted at once; more wait for the next turn of the event loop.
    static constexpr int kSliceRows = 2000;

    explicit TrafficLog(int rowLimit = kRowLimit, QObject* parent = nullptr);
    ~TrafficLog() override;

    // Hand this to the master (TModThread::SetTrafficQueue).
    const std::shared_ptr<modbus::TrafficQueue>& queue() const { return queue_; }
    TrafficTableModel* model() { return &model_; }
    const TrafficSummary& summary() const { return summary_; }

    // Paused, records keep being counted but the rows stand still; they follow when resumed.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Rows, held-back rows and the summary start afresh.
    void clear();
    // Takes what is queued now into the rows, whatever the interval and the slice (tests).
    void flush();

signals:
    // After every batch taken (and after Clear): the summary has changed.
    void updated();

private:
    void scheduleFlush();
    void takeQueued(std::size_t most);
    void insertSlice(std::size_t rows);
    void takeInTurn();

    std::shared_ptr<modbus::TrafficQueue> queue_;
    TrafficTableModel model_;
    TrafficSummary summary_;
    // Taken but not yet rows: while paused, or waiting for their slice.
    std::deque<modbus::TrafficRecord> pending_;
    bool paused_ = false;
    QTimer timer_;
    QElapsedTimer sinceFlush_;
};

}  // namespace monitor
