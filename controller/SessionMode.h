// The three session modes: the main window's, and the copy the controller and
// the pages keep to tell a device session from one without a device.
#pragma once

enum class SessionMode : int {
    smNone = 0,     // no configuration open
    smOffline = 1,  // a configuration without a device: created new or loaded from a file
    smDevice = 2,   // a connected, identified device
};
