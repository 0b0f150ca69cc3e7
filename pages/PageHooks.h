// What the window hands a page so that the page's edits and device commands
// reach the window: its flags and its callbacks. Every member may be left
// empty; the page then keeps to itself (a page built alone, in a test).
#pragma once

#include <functional>
#include <string>

struct PageHooks {
    // Set once the user changed a value on the page.
    bool* changed = nullptr;
    // The window's busy guard, held by every device operation of the page.
    bool* busy = nullptr;
    // The runtime refresh the window runs; the page the window built with one has the Refresh button.
    bool* refresh = nullptr;
    // The window's side of the busy guard: disables or enables its work area and commands.
    std::function<void(bool enabled)> workAreaEnabler;
    // The identification area brought up to date.
    std::function<void()> updateIdentification;
    // The window's Read after its question (empty: the page reads by itself); the page may be rebuilt by it.
    std::function<void()> readDevice;
    // A note in the identification area's unit status while the device cannot answer (it is resetting).
    // The identification area's Status field is narrow: a short status, with the whole sentence for the pointer's
    // tip and the screen reader.
    std::function<void(const std::string& status, const std::string& explanation)> unitStatusNote;
};
