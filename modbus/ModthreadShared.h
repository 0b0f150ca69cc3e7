// What the master's parts share beside the class: the longest a caller waits
// for the worker to take a step, whatever the line's timing.
#pragma once

namespace modbus::masterparts {

constexpr int kGuardMs = 5000;

}  // namespace modbus::masterparts
