// The one guard every device operation holds for its whole run, whoever
// starts it (the main window's commands, a page's buttons, a clock write).
// While it is held the window's `busy` flag is set and its work area and
// commands are disabled; leaving the scope by any path undoes both. A scope
// opened while another is held changes nothing (and undoes nothing), so
// operations may nest. Callers that find `busy` set end at once instead of
// opening a scope.
#pragma once

#include <functional>

class BusyScope {
public:
    // `setWorkAreaEnabled` may be empty (no window, e.g. a page under test).
    BusyScope(bool& busy, std::function<void(bool enabled)> setWorkAreaEnabled);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    bool outermost() const { return outermost_; }

private:
    bool& busy_;
    std::function<void(bool)> setWorkAreaEnabled_;
    bool outermost_;
};
