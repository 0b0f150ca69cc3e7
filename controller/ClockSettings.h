// The parameters that hold the device's running clocks, and the pulse
// frequency the pages derive: a write never sends them from a file, so they
// are not part of what a configuration carries from one instrument to another.
#pragma once

#include <set>
#include <string>

namespace controller {

inline bool isClockSetting(const std::string& name)
{
    static const std::set<std::string> names = {"LOGTIME", "LOGDATE", "NZLTIME", "NZLDATE", "PULSEFREQ"};
    return names.count(name) != 0;
}

}  // namespace controller
