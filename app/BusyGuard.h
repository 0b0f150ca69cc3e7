// Held by a device operation of the main window for its whole run: the window
// is busy, its work area and commands are disabled (windows it opened, such as
// Port Setup, stay usable), and closing it is refused. Leaving the scope, by
// any path, undoes it. A guard taken while another is held changes nothing.
// The pages hold the same guard (BusyScope) through the `busy` link of their hooks.
#pragma once

#include "controller/BusyScope.h"

class TEConfigForm;

namespace app {

class BusyGuard {
public:
    explicit BusyGuard(TEConfigForm& form);
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    BusyScope scope_;
};

}  // namespace app
