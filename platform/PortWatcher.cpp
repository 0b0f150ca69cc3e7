#include "platform/PortWatcher.h"

#include "platform/PortNames.h"

#include <QSocketNotifier>
#include <QStringList>

#include <filesystem>
#include <libudev.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The folder itself, or the nearest folder above it that exists, so that its
// creation is noticed too.
QString existingFolderAtOrAbove(fs::path folder)
{
    std::error_code error;
    while (!folder.empty() && !fs::is_directory(folder, error)) {
        if (folder == folder.parent_path()) return {};
        folder = folder.parent_path();
    }
    return QString::fromStdString(folder.string());
}

}  // namespace

PortWatcher::PortWatcher(QObject* parent) : QObject(parent)
{
    present_ = presentPorts();
    openDeviceMonitor();
    watchFolders();
    connect(&folders_, &QFileSystemWatcher::directoryChanged, this, &PortWatcher::Check);
    connect(&folders_, &QFileSystemWatcher::fileChanged, this, &PortWatcher::Check);
    poll_.setInterval(1000);
    connect(&poll_, &QTimer::timeout, this, &PortWatcher::Check);
    if (!monitor_) poll_.start();
}

PortWatcher::~PortWatcher()
{
    delete notifier_;
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

void PortWatcher::openDeviceMonitor()
{
    udev_ = udev_new();
    if (!udev_) return;
    // The udev daemon's notices come after it has made the device's links; a
    // system without the daemon (a container) still has the kernel's.
    std::error_code error;
    const char* source = fs::exists("/run/udev/control", error) ? "udev" : "kernel";
    monitor_ = udev_monitor_new_from_netlink(udev_, source);
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (!monitor_) return;
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &PortWatcher::readDeviceNotices);
}

void PortWatcher::readDeviceNotices()
{
    // The socket does not block: take every notice waiting, then look once.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) udev_device_unref(device);
    Check();
}

void PortWatcher::watchFolders()
{
    QStringList wanted;
    const fs::path ports = portsDirectory();
    if (const QString folder = existingFolderAtOrAbove(ports); !folder.isEmpty()) wanted << folder;
    // A link's device can vanish without the link changing (a pseudo-terminal
    // closing): watch the folders the links lead into as well.
    std::error_code error;
    if (fs::is_directory(ports, error)) {
        for (const auto& entry : fs::directory_iterator(ports, error)) {
            const auto target = fs::canonical(entry.path(), error);
            if (error) {
                error.clear();
                continue;
            }
            const QString folder = QString::fromStdString(target.parent_path().string());
            if (!wanted.contains(folder)) wanted << folder;
        }
    }
    const QStringList watched = folders_.directories();
    for (const auto& folder : watched)
        if (!wanted.contains(folder)) folders_.removePath(folder);
    for (const auto& folder : wanted)
        if (!watched.contains(folder)) folders_.addPath(folder);
}

void PortWatcher::Check()
{
    watchFolders();
    auto now = presentPorts();
    if (now == present_) return;
    present_ = std::move(now);
    emit portsChanged();
}

}  // namespace platform
