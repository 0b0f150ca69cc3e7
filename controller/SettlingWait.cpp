/*
 * Waits `milliseconds` in one of two ways. On the application's thread it runs a local event loop
 * that a single-shot precise timer ends. Elsewhere it makes a timed wait on a condition variable
 * that nothing ever notifies.
 */
#include "controller/SettlingWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace controller {

void waitKeepingEventsAlive(int milliseconds)
{
    // A zero or negative wait returns at once.
    if (milliseconds <= 0) return;
    const QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() == application->thread()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(milliseconds);
        // Runs other events, including user handlers, until the timer quits the loop, so those
        // handlers may re-enter the caller.
        loop.exec();
        return;
    }
    std::mutex mutex;
    std::condition_variable nothingToWakeUs;
    std::unique_lock lock(mutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The predicate sends a spurious wakeup back to waiting until the deadline has truly passed.
    nothingToWakeUs.wait_until(lock, until, [until] { return std::chrono::steady_clock::now() >= until; });
}

}  // namespace controller
