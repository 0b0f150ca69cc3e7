// Which commands a session mode allows, and how the mode-dependent tool
// buttons look (caption, picture, hint). Works on the window's actions only, so
// it can be checked with plain actions and no window.
#pragma once

#include "controller/SessionMode.h"

#include <functional>

class Device;
class QAction;
class QIcon;

namespace app {

struct CommandActions {
    // The never-visible menu items that carry the keyboard shortcuts.
    QAction* menuBarConnectDevice = nullptr;
    QAction* menuBarNewConfig = nullptr;
    QAction* menuBarOpenConfig = nullptr;
    QAction* menuBarPortSetup = nullptr;
    QAction* menuBarReadDevice = nullptr;
    QAction* menuBarWriteDevice = nullptr;
    QAction* menuBarSaveConfig = nullptr;
    // The tool buttons.
    QAction* menuConnectDevice = nullptr;
    QAction* menuOfflineConfiguration = nullptr;
    QAction* menuPortSetup = nullptr;
    QAction* menuLoadConfig = nullptr;
    QAction* menuSaveConfig = nullptr;
    QAction* menuDefaultConfig = nullptr;
    QAction* menuFactoryConfiguration = nullptr;
    QAction* menuSaveDefaultConfig = nullptr;
    QAction* menuReadFromDevice = nullptr;
    QAction* menuWriteToDevice = nullptr;
    QAction* menuReadLogData = nullptr;
    // The Modbus status strip's "Modbus Setup" item: the same command as the Port Setup button, so it
    // opens the dialog exactly when the button would.
    QAction* stripPortSetup = nullptr;
};

class CommandStates {
public:
    // `picture` turns a picture number of the tool bar's image list into its icon.
    CommandStates(const CommandActions& actions, std::function<QIcon(int)> picture);

    // Sets every command for `sessionMode`; `device` decides the log data command of a device session.
    void Apply(SessionMode sessionMode, const Device& device) const;

private:
    void applyNone() const;
    void applyOffline() const;
    void applyDevice(const Device& device) const;

    CommandActions actions_;
    std::function<QIcon(int)> picture_;
};

}  // namespace app
