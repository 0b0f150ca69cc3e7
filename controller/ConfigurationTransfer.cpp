/*
 * Shared pieces of the configuration read and write: the log file's name, running waiting window
 * events, holding the slave address for a transfer, and its guarded start. TransferStart::begin
 * marks the operation running, starts a fresh error log, clears any cancel request and holds the
 * slave before checking the device. transferMenus picks the menus in ascending number.
 */
#include "controller/ConfigurationTransfer.h"

#include "definitions/Stringhelperclass.h"
#include "modbus/ModbusLink.h"
#include "platform/WritableDirectory.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <set>

namespace controller {

TransferLogName transferLogName(const std::string& kind)
{
    TransferLogName name;
    name.directory = platform::writableDirectory() + "/";
    name.fileName = kind + stringhelper::fileStampText(stringhelper::localNow()) + ".txt";
    // A folder given as "..././..." is named without its "./" tail.
    name.shownDirectory = name.directory;
    // Example: "/data/./logs/" is shown as "/data/".
    if (const auto dot = name.shownDirectory.find("/./"); dot != std::string::npos)
        name.shownDirectory.erase(dot + 1);
    return name;
}

void processPendingEvents()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Events are processed only on the application's own thread, and not at all without an
    // application.
    if (application != nullptr && application->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

TransferSlave::TransferSlave(DataController& controller, int busAddress) : controller_(controller)
{
    retake(busAddress);
}

TransferSlave::~TransferSlave()
{
    // The hold ends with this object, even on an early return.
    controller_.transfer().releaseSlave();
}

void TransferSlave::retake(int busAddress)
{
    controller_.transfer().holdSlave(busAddress);
}

bool TransferStart::begin(std::string& message)
{
    // The trust is taken before the busy check, so a refused start still clears it.
    const bool trusted = controller_.transfer().takeDeviceTrust();
    if (controller_.IsDeviceOperationRunning()) {
        message = "Device is busy, please try again.";
        return false;
    }
    running_.emplace(controller_);
    controller_.errorLog().startOperation();
    controller_.transfer().clearCancel();
    // Without a master the slave address is 1.
    slave_.emplace(controller_, controller_.Link() != nullptr ? controller_.Link()->GetBusAddress() : 1);
    // A trusted device skips the connection check; the scope and slave stay held whatever the
    // result.
    return trusted || controller_.CheckConnectedDevice(message);
}

}  // namespace controller

DataController::MenuTable DataController::transferMenus(const std::vector<int>& menuNumbers, ProgressView& progress,
                                                        int& linearizationMenu) const
{
    MenuTable table;
    // An explicit menu list reports no linearization menu.
    linearizationMenu = 0;
    if (menuNumbers.empty()) {
        for (const auto& [number, title] : device.menuTitles) {
            table[number] = ParametersOfMenu(number);
            if (title == "Linearization") linearizationMenu = number;
        }
        return table;
    }
    progress.SetMenuCount(static_cast<int>(menuNumbers.size()));
    for (const int number : menuNumbers) table.emplace(number, ParametersOfMenu(number));
    return table;
}

std::string DataController::menuTitle(int number) const
{
    const auto found = device.menuTitles.find(number);
    return found != device.menuTitles.end() ? found->second : std::string();
}

void DataController::CancelTransfer()
{
    transfer_.requestCancel();
    if (progressDialog) progressDialog->Cancel();
}
