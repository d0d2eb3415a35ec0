#pragma once

#include <cstdint>

namespace tormix::linuxpc {

// The calls the UART register bridge makes on an open tty; tests put a recording fake in
// their place (a pty has no modem lines to watch).
class TtyIo {
 public:
  virtual ~TtyIo() = default;
  // One received byte without waiting; false when none is there.
  virtual bool ReadByte(int fd, std::uint8_t* byte) = 0;
  virtual void WriteByte(int fd, std::uint8_t byte) = 0;
  // Bytes written but not yet sent.
  virtual int OutputQueued(int fd) = 0;
  // The modem lines as TIOCM_* bits, and changes to DTR and RTS.
  virtual int ModemLines(int fd) = 0;
  virtual void ChangeModemLines(int fd, int set, int clear) = 0;
  virtual void SetBreak(int fd, bool on) = 0;
  // The line as a 16550's line-control register and divisor of 115200 give it.
  virtual void SetLine(int fd, std::uint32_t baud, std::uint8_t lineControl) = 0;
};

TtyIo& SystemTtyIo();

}  // namespace tormix::linuxpc
