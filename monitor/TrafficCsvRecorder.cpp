#include "monitor/TrafficCsvRecorder.h"

#include "modbus/Modthread.h"
#include "monitor/TrafficExport.h"
#include "platform/AtomicFile.h"

#include <QMetaObject>

namespace monitor {

TrafficCsvRecorder::TrafficCsvRecorder(modbus::TModThread& master)
    : master_(master), queue_(std::make_shared<modbus::TrafficQueue>()), csv_(trafficCsvHeader())
{
    // Taken as they come, so a long run holds text rather than a queue that would drop its oldest.
    queue_->setOnArrival([this] { QMetaObject::invokeMethod(this, &TrafficCsvRecorder::take, Qt::QueuedConnection); });
    master_.SetTrafficQueue(queue_);
}

TrafficCsvRecorder::~TrafficCsvRecorder()
{
    if (master_.Traffic() == queue_) master_.SetTrafficQueue(nullptr);
    queue_->setOnArrival(nullptr);
}

void TrafficCsvRecorder::take()
{
    for (const modbus::TrafficRecord& record : queue_->takeAll()) csv_ += trafficCsvLine(record);
}

const std::string& TrafficCsvRecorder::csv()
{
    take();
    return csv_;
}

bool TrafficCsvRecorder::writeTo(const std::string& path) { return platform::writeFileAtomically(path, csv()); }

}  // namespace monitor
