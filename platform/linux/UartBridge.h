#pragma once

#include <cstdint>
#include <mutex>

#include "platform/linux/TtyIo.h"

namespace tormix::linuxpc {

// A 16550's eight registers, played on an open tty, so that what the program does at the
// COM port's registers (serial-programmer mode, boot loaders, scripts) also works where
// the port is a USB adapter, or a real UART that its tty driver owns:
//   data      write: the byte goes out; read: the byte received (the last one again when
//             nothing new came, as the receive register keeps it)
//   line status  data ready, and the transmitter empty when the tty's output has drained
//   modem control  DTR and RTS onto the tty's lines; read back as written
//   modem status   CTS, DSR, RI, DCD from the tty's lines, with their change bits
//   line control   the word length, stop bits and parity, and the break bit; with the
//                  divisor latch bit, the data and interrupt-enable registers are the
//                  divisor of 115200, applied when the latch closes
// The interrupt registers only keep what was written: the program polls.
class UartBridge {
 public:
  explicit UartBridge(TtyIo& io) : io_(io) {}

  std::uint8_t In(int fd, unsigned offset);
  void Out(int fd, unsigned offset, std::uint8_t value);

 private:
  bool Received(int fd);  // lock held

  TtyIo& io_;
  std::mutex lock_;
  std::uint8_t receive_ = 0;
  bool receiveFull_ = false;
  std::uint8_t interruptEnable_ = 0;
  std::uint8_t lineControl_ = 0x03;
  std::uint8_t modemControl_ = 0;
  std::uint8_t scratch_ = 0;
  std::uint16_t divisor_ = 12;  // 9600 baud
  std::uint8_t lastModemStatus_ = 0;
};

}  // namespace tormix::linuxpc
