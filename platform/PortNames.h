// The program speaks of ports COM1..COM255, as the instruments' manuals do.
// Where a port number leads on this system:
//   1. a ports folder of links (or device nodes) named COMn: the folder in
//      SETWRIGHT_PORTS_DIR, else "ports" beside the executable. It comes first,
//      so a pseudo-terminal or a /dev/serial/by-id link can be any COMn;
//   2. otherwise /dev/ttyS{k} is COM{k+1} (k < 32), /dev/ttyUSB{k} is
//      COM{k+33} (k < 64) and /dev/ttyACM{k} is COM{k+97} (k < 64).
//      SETWRIGHT_PORTS_FOLDER_ONLY=1 (set by the test programs) leaves this
//      rule out, so only the ports folder counts.
#pragma once

#include <string>
#include <vector>

namespace platform {

constexpr int kMaxPortNumber = 255;

std::string portsDirectory();
// The device path of COMn, or "" for a number no rule gives a device
// (COMn in the ports folder, present or not, when only the folder counts);
// the address of a network port (NetworkPorts.h).
std::string devicePathForPort(int portNumber);
// Port numbers whose device exists now, ascending.
std::vector<int> presentPorts();

}  // namespace platform
