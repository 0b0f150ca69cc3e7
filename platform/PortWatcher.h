// Tells when the set of present serial ports changes: an adapter plugged in or
// pulled out (the kernel's device notices through libudev), a link added to or
// removed from the ports folder, or the device behind such a link going away
// (file-system notices on the folders involved). Only where no device notices
// can be had does it look for itself, once a second.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <vector>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace platform {

class PortWatcher : public QObject {
    Q_OBJECT
public:
    explicit PortWatcher(QObject* parent = nullptr);
    ~PortWatcher() override;

    // True when plugged adapters are announced by the system, false when polling stands in.
    bool HasDeviceNotices() const { return monitor_ != nullptr; }
    // Looks now (as a notice would make it) and emits portsChanged() when the set changed.
    void Check();

signals:
    void portsChanged();

private:
    void openDeviceMonitor();
    void readDeviceNotices();
    void watchFolders();

    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QFileSystemWatcher folders_;
    QTimer poll_;
    std::vector<int> present_;
};

}  // namespace platform
