#include "platform/linux/LinuxSerialSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace tormix::linuxpc {

bool SetLineSpeed(int fd, std::uint32_t baud) {
  termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return false;
  settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  settings.c_ospeed = baud;
  settings.c_ispeed = baud;
  return ioctl(fd, TCSETS2, &settings) == 0;
}

bool GetLineSpeed(int fd, std::uint32_t* baud) {
  termios2 settings {};
  if (ioctl(fd, TCGETS2, &settings) != 0) return false;
  *baud = settings.c_ospeed;
  return true;
}

}  // namespace tormix::linuxpc
