/*
 * Sets the enabled state, and for some actions the caption, icon and hint, of the window's
 * commands for each session mode. Apply passes the work to one routine per mode, and any other
 * mode leaves every action as it was. Each routine covers both the hidden shortcut items and the
 * tool buttons. picture_ turns a tool bar image number into its icon. Actions listed in an enable
 * call may be null and are skipped. Actions set one by one, such as menuConnectDevice and
 * menuOfflineConfiguration, must be present.
 */
#include "app/CommandStates.h"

#include "controller/SessionMode.h"
#include "app/ToolbarImages.h"
#include "definitions/Deviceclass.h"

#include <QAction>
#include <QIcon>

#include <initializer_list>

namespace app {
namespace {

// Firmware numbers above this keep stored records even without the logbook option.
constexpr int kStoredRecordsVersion = 12676;

// A null entry is skipped, so a CommandActions filled in only in part still works for the actions
// it has.
void enable(std::initializer_list<QAction*> actions, bool on)
{
    for (QAction* action : actions)
        if (action != nullptr) action->setEnabled(on);
}

// The same text serves as the tool tip and the status bar tip.
void setHint(QAction* action, const char* hint)
{
    action->setToolTip(hint);
    action->setStatusTip(hint);
}

}  // namespace

CommandStates::CommandStates(const CommandActions& actions, std::function<QIcon(int)> picture)
    : actions_(actions), picture_(std::move(picture))
{
}

void CommandStates::Apply(SessionMode sessionMode, const Device& device) const
{
    switch (sessionMode) {
    case SessionMode::smNone: applyNone(); break;
    case SessionMode::smOffline: applyOffline(); break;
    case SessionMode::smDevice: applyDevice(device); break;
    // Modes other than these three change nothing.
    default: break;
    }
}

void CommandStates::applyNone() const
{
    const CommandActions& a = actions_;
    enable({a.menuBarConnectDevice, a.menuBarNewConfig, a.menuBarOpenConfig, a.menuBarPortSetup}, true);
    enable({a.menuBarReadDevice, a.menuBarWriteDevice, a.menuBarSaveConfig}, false);

    a.menuConnectDevice->setEnabled(true);
    a.menuConnectDevice->setText("Connect device");
    a.menuConnectDevice->setIcon(picture_(picConnectDevice));
    setHint(a.menuConnectDevice, "Connect to device (ctrl+D)");

    a.menuOfflineConfiguration->setEnabled(true);
    a.menuOfflineConfiguration->setText("New");
    a.menuOfflineConfiguration->setIcon(picture_(picNewConfig));
    setHint(a.menuOfflineConfiguration, "Create new configuration (ctrl+N)");

    enable({a.menuPortSetup, a.stripPortSetup, a.menuLoadConfig}, true);
    enable({a.menuSaveConfig, a.menuDefaultConfig, a.menuFactoryConfiguration, a.menuSaveDefaultConfig,
            a.menuReadFromDevice, a.menuWriteToDevice},
           false);

    // With no session there is no device to read logs from, and the hint goes back to its plain
    // wording.
    a.menuReadLogData->setEnabled(false);
    setHint(a.menuReadLogData, "Read logdata from device");
}

void CommandStates::applyOffline() const
{
    const CommandActions& a = actions_;
    enable({a.menuBarConnectDevice, a.menuBarPortSetup, a.menuBarReadDevice, a.menuBarWriteDevice}, false);
    enable({a.menuBarNewConfig, a.menuBarOpenConfig, a.menuBarSaveConfig}, true);

    a.menuConnectDevice->setEnabled(false);
    a.menuConnectDevice->setText("Connect device");
    a.menuConnectDevice->setIcon(picture_(picConnectDevice));

    a.menuOfflineConfiguration->setEnabled(true);
    // Pressed now it leaves the configuration: the caption says so, as the picture and the hint do.
    a.menuOfflineConfiguration->setText("Leave");
    a.menuOfflineConfiguration->setIcon(picture_(picLeaveConfig));
    setHint(a.menuOfflineConfiguration, "Leave new configuration (ctrl+N)");

    // Port setup is closed while offline, both the button and the status strip's item.
    enable({a.menuPortSetup, a.stripPortSetup}, false);
    enable({a.menuLoadConfig, a.menuSaveConfig, a.menuDefaultConfig, a.menuFactoryConfiguration,
            a.menuSaveDefaultConfig},
           true);
    enable({a.menuReadFromDevice, a.menuWriteToDevice, a.menuReadLogData}, false);
}

void CommandStates::applyDevice(const Device& device) const
{
    const CommandActions& a = actions_;
    enable({a.menuBarConnectDevice, a.menuBarOpenConfig, a.menuBarReadDevice, a.menuBarWriteDevice,
            a.menuBarSaveConfig},
           true);
    enable({a.menuBarNewConfig, a.menuBarPortSetup}, false);

    a.menuConnectDevice->setEnabled(true);
    a.menuConnectDevice->setText("Release device");
    a.menuConnectDevice->setIcon(picture_(picReleaseDevice));
    setHint(a.menuConnectDevice, "Disconnect device (ctrl+D)");

    enable({a.menuOfflineConfiguration, a.menuPortSetup, a.stripPortSetup}, false);
    // The caption returns to "New" while the button is disabled.
    a.menuOfflineConfiguration->setText("New");
    enable({a.menuLoadConfig, a.menuSaveConfig, a.menuDefaultConfig, a.menuFactoryConfiguration,
            a.menuSaveDefaultConfig, a.menuReadFromDevice, a.menuWriteToDevice},
           true);

    a.menuReadLogData->setText("Read log data");
    // ZL decides first. Without ZL, firmware above kStoredRecordsVersion still offers stored
    // records, and code letter "R" turns the command off in every case. For example, version 12677
    // without ZL and code "T" gives an enabled "Read stored records". Version 12676 without ZL
    // gives a disabled command.
    bool logData = device.getOptionZL();
    if (device.getVersion() > kStoredRecordsVersion && !device.getOptionZL()) {
        setHint(a.menuReadLogData, "Read stored records");
        logData = true;
    }
    if (device.getCodeLetter() == "R") logData = false;
    a.menuReadLogData->setEnabled(logData);
}

}  // namespace app
