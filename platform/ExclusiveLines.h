// The serial lines this process holds for its own use (TIOCEXCL). A process
// that dies by a signal closes them without clearing the flag, and while
// another program (a simulator, a second adapter user) keeps the line open the
// flag stays: every later open fails as "in use". A signal handler clears it.
#pragma once

namespace platform {

void noteExclusiveLine(int fd);
void forgetExclusiveLine(int fd);

// Clears the exclusive-use flag of every line noted. Safe in a signal handler.
void releaseExclusiveLines();

}  // namespace platform
