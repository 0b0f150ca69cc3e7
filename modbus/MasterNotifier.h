// The worker's way into the user-interface thread: calls and "something
// changed" notices are posted as events to an object that lives there, so a
// caller waiting on a local event loop wakes up and nothing blocks the worker.
#pragma once

#include <QObject>

#include <functional>

class QEvent;

namespace modbus {

class MasterNotifier : public QObject {
    Q_OBJECT
public:
    // From any thread: runs `call` (when given) on this object's thread, then
    // emits changed() there.
    void post(std::function<void()> call);

signals:
    void changed();

protected:
    bool event(QEvent* event) override;
};

}  // namespace modbus
