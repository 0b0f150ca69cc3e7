// The three session modes of the main window; the controller keeps a copy as a plain number.
#pragma once

enum SessionMode : int {
    smNone = 0,     // no configuration open
    smOffline = 1,  // a configuration without a device: created new or loaded from a file
    smDevice = 2,   // a connected, identified device
};
