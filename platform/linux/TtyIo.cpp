#include "platform/linux/TtyIo.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/linux/LinuxSerialSpeed.h"

namespace tormix::linuxpc {

namespace {

class SystemTty : public TtyIo {
 public:
  bool ReadByte(int fd, std::uint8_t* byte) override { return read(fd, byte, 1) == 1; }
  void WriteByte(int fd, std::uint8_t byte) override {
    // A full output buffer drops the byte, as a UART overwritten before it sent does.
    (void)!write(fd, &byte, 1);
  }
  int OutputQueued(int fd) override {
    int queued = 0;
    return ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : 0;
  }
  int ModemLines(int fd) override {
    int lines = 0;
    return ioctl(fd, TIOCMGET, &lines) == 0 ? lines : 0;
  }
  void ChangeModemLines(int fd, int set, int clear) override {
    if (set) ioctl(fd, TIOCMBIS, &set);
    if (clear) ioctl(fd, TIOCMBIC, &clear);
  }
  void SetBreak(int fd, bool on) override { ioctl(fd, on ? TIOCSBRK : TIOCCBRK); }
  void SetLine(int fd, std::uint32_t baud, std::uint8_t lineControl) override {
    termios settings {};
    if (tcgetattr(fd, &settings) != 0) return;
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    settings.c_cflag |= kSizes[lineControl & 0x03];
    if (lineControl & 0x04) settings.c_cflag |= CSTOPB;
    if (lineControl & 0x08) {
      settings.c_cflag |= PARENB;
      if (!(lineControl & 0x10)) settings.c_cflag |= PARODD;  // even parity unless bit 4
      if (lineControl & 0x20) settings.c_cflag |= CMSPAR;      // stick parity: mark or space
    }
    tcsetattr(fd, TCSANOW, &settings);
    if (baud != 0) SetLineSpeed(fd, baud);
  }
};

}  // namespace

TtyIo& SystemTtyIo() {
  static SystemTty io;
  return io;
}

}  // namespace tormix::linuxpc
