// "Only the N changed values" for the window's Write: the choice, kept in the
// settings file beside "Read back after writing", and the write that reads the
// changed values from the device first, asks before writing over a value
// changed on the device since it was read, and writes only what differs.
#pragma once

#include "controller/ConfigurationCheck.h"

#include <cstddef>
#include <string>
#include <vector>

class TEConfigForm;

namespace changelog {
class Recorder;
}

namespace app {

// "Only the 3 changed values".
std::string onlyChangedChoice(std::size_t changedCount);

// The choice as last made (off until the user ticks it).
bool onlyChangedValues(const std::string& settingsPath);
// False when the settings file could not be written.
bool rememberOnlyChangedValues(const std::string& settingsPath, bool on);

// The window's changed values to the device, reading back when `readBack`.
// True when every value planned was written (and read back as written).
bool writeChangedValues(TEConfigForm& window, changelog::Recorder& changes, bool readBack,
                        const std::vector<configcheck::Finding>& unreadable = {});

}  // namespace app
