// What the identification area and the status line show for a session: the
// texts of the value labels, whether the unit is in its error state, and, when
// there is no session, the two status texts.
#pragma once

#include "controller/SessionMode.h"

#include <optional>
#include <string>

class DataController;

namespace app {

struct IdentificationText {
    std::string modelNo;
    std::string modelDesc;
    std::string tagNo;
    std::string serialNo;
    std::string companyName;
    std::string unitStatus;
    std::string firmware;
    // The unit reports an error: the status is drawn in red.
    bool unitError = false;
    // The tag was not read from the device: none is shown, and its tooltip says why.
    bool tagNotRead = false;
    // Set only without a session: the status line then says so.
    std::optional<std::string> statusField1;
    std::optional<std::string> statusField2;
};

// `firmwareText` is the window's firmware text; when it is empty or all zeros
// it takes the device record's version text (so the caller's copy changes).
// A session mode other than the three known ones leaves everything empty and unset.
std::optional<IdentificationText> identificationFor(SessionMode sessionMode, bool configChanged, DataController& controller,
                                                    std::string& firmwareText);

// The parts that read the unit's own registers, for the identification area.
std::string errorsText(const DataController& controller);
std::string batteryText(const DataController& controller);

}  // namespace app
