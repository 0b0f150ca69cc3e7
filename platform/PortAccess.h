// Why a port would not open, in words a Linux user can act on.
#pragma once

#include <string>

namespace platform {

// The group that owns a device file ("dialout"), or "" when it cannot be told.
std::string owningGroup(const std::string& devicePath);
// Advice for the errno of a failed open of `devicePath`; "" when there is
// nothing more useful to say than "Not connected".
std::string openFailureAdvice(const std::string& devicePath, int error);

}  // namespace platform
