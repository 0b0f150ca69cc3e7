// Kept apart: the kernel's termios2 header cannot share a unit with <termios.h>.
// termios2 gives the speed in bit/s even for rates without a Bnnn constant.
#include "sim/PtyLine.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace sim {

bool readLineShape(int fd, LineShape& shape)
{
    // On the master side of a pseudo-terminal the kernel answers with the
    // slave's settings, which is what the program set.
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return false;
    shape.speed = static_cast<int>(tio.c_ospeed);
    shape.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return true;
}

}  // namespace sim
