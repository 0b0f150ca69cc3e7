// Lets time pass without blocking the program: on the thread of the
// application object the wait runs a local event loop, so windows repaint and
// their handlers run; elsewhere (no application object, another thread) it
// sleeps on a condition. Never a busy loop.
#pragma once

namespace controller {

void waitKeepingEventsAlive(int milliseconds);

}  // namespace controller
