#include "modbus/MasterNotifier.h"

#include <QCoreApplication>
#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace modbus {
namespace {

const QEvent::Type kWorkerEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct WorkerEvent : QEvent {
    explicit WorkerEvent(std::function<void()> c) : QEvent(kWorkerEvent), call(std::move(c)) {}
    std::function<void()> call;
};

// Qt's event queue hands the event over under a lock the thread sanitizer
// cannot see (Qt is not built with it); say so, or every posted event would
// be reported as a race.
void handedOver([[maybe_unused]] void* object)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(object);
#endif
}

void takenOver([[maybe_unused]] void* object)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(object);
#endif
}

}  // namespace

void MasterNotifier::post(std::function<void()> call)
{
    auto* event = new WorkerEvent(std::move(call));
    handedOver(this);
    QCoreApplication::postEvent(this, event);
}

bool MasterNotifier::event(QEvent* event)
{
    takenOver(this);
    if (event->type() != kWorkerEvent) return QObject::event(event);
    if (auto& call = static_cast<WorkerEvent*>(event)->call) call();
    emit changed();
    return true;
}

}  // namespace modbus
