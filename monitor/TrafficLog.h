// Takes the master's traffic records off their queue on the thread that owns
// this object and keeps them for the monitor: in its table model (bounded),
// in the summary (unbounded counts). New rows reach the model at most every
// repaint interval, in one insertion, so a flood of records costs the window
// a few insertions a second rather than one per record.
#pragma once

#include "modbus/TrafficQueue.h"
#include "monitor/TrafficSummary.h"
#include "monitor/TrafficTableModel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace monitor {

class TrafficLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowLimit = 100000;
    static constexpr int kRepaintMs = 100;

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
    // Takes what is queued now, whatever the interval (the command line at its end, tests).
    void flush();

signals:
    // After every batch taken (and after Clear): the summary has changed.
    void updated();

private:
    void scheduleFlush();

    std::shared_ptr<modbus::TrafficQueue> queue_;
    TrafficTableModel model_;
    TrafficSummary summary_;
    std::vector<modbus::TrafficRecord> held_;  // taken while paused
    bool paused_ = false;
    QTimer timer_;
    QElapsedTimer sinceFlush_;
};

}  // namespace monitor
