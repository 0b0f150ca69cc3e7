#pragma once

namespace platform {

// Sets a speed that has no Bnnn constant (14400) through the kernel's
// arbitrary-rate interface. Returns 0 or an errno value.
int setCustomBaud(int fd, int baud);
// The speed the driver reports, or 0 when unknown.
int readCustomBaud(int fd);

}  // namespace platform
