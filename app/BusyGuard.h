// Held by a device operation for its whole run: the window is busy, its work
// area and commands are disabled (windows it opened, such as Port Setup, stay
// usable), and closing it is refused. Leaving the scope, by any path, undoes
// it. A guard taken while another is held changes nothing.
#pragma once

class TEConfigForm;

namespace app {

class BusyGuard {
public:
    explicit BusyGuard(TEConfigForm& form);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    TEConfigForm& form_;
    bool outermost_;
};

}  // namespace app
