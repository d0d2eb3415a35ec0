#include "platform/linux/UartBridge.h"

#include <sys/ioctl.h>

namespace tormix::linuxpc {

namespace {

constexpr std::uint8_t kDivisorLatch = 0x80;
constexpr std::uint8_t kBreak = 0x40;
constexpr std::uint8_t kLineSettings = 0x3F;
constexpr std::uint8_t kDataReady = 0x01;
constexpr std::uint8_t kHoldingEmpty = 0x20;
constexpr std::uint8_t kTransmitterEmpty = 0x40;
constexpr std::uint8_t kDtr = 0x01;
constexpr std::uint8_t kRts = 0x02;
constexpr std::uint32_t kClock = 115200;  // the divisor's base, as on a PC's UART
// A tty's output buffer takes a few bytes while the holding register would hold one: the
// register reads empty while little is queued, the transmitter once nothing is.
constexpr int kQueueLikeEmpty = 16;

std::uint8_t ModemStatusFrom(int lines) {
  std::uint8_t status = 0;
  if (lines & TIOCM_CTS) status |= 0x10;
  if (lines & TIOCM_DSR) status |= 0x20;
  if (lines & TIOCM_RI) status |= 0x40;
  if (lines & TIOCM_CD) status |= 0x80;
  return status;
}

}  // namespace

bool UartBridge::Received(int fd) {
  if (!receiveFull_) receiveFull_ = io_.ReadByte(fd, &receive_);
  return receiveFull_;
}

std::uint8_t UartBridge::In(int fd, unsigned offset) {
  std::lock_guard<std::mutex> hold(lock_);
  const bool latch = (lineControl_ & kDivisorLatch) != 0;
  switch (offset) {
    case 0:
      if (latch) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      Received(fd);
      receiveFull_ = false;
      return receive_;
    case 1: return latch ? static_cast<std::uint8_t>(divisor_ >> 8) : interruptEnable_;
    case 2: return 0x01;  // no interrupt pending
    case 3: return lineControl_;
    case 4: return modemControl_;
    case 5: {
      const int queued = io_.OutputQueued(fd);
      std::uint8_t status = Received(fd) ? kDataReady : 0;
      if (queued < kQueueLikeEmpty) status |= kHoldingEmpty;
      if (queued == 0) status |= kTransmitterEmpty;
      return status;
    }
    case 6: {
      const std::uint8_t now = ModemStatusFrom(io_.ModemLines(fd));
      const std::uint8_t changed = now ^ lastModemStatus_;
      std::uint8_t deltas = static_cast<std::uint8_t>((changed >> 4) & 0x0B);  // CTS, DSR, DCD changed
      if ((lastModemStatus_ & 0x40) && !(now & 0x40)) deltas |= 0x04;             // RI ended
      lastModemStatus_ = now;
      return static_cast<std::uint8_t>(now | deltas);
    }
    default: return scratch_;
  }
}

void UartBridge::Out(int fd, unsigned offset, std::uint8_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  const bool latch = (lineControl_ & kDivisorLatch) != 0;
  switch (offset) {
    case 0:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
      } else {
        io_.WriteByte(fd, value);
      }
      return;
    case 1:
      if (latch) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | value << 8);
      } else {
        interruptEnable_ = value;
      }
      return;
    case 2: return;  // the FIFO control: the tty has its own buffers
    case 3: {
      const std::uint8_t before = lineControl_;
      lineControl_ = value;
      if ((before ^ value) & kBreak) io_.SetBreak(fd, (value & kBreak) != 0);
      const bool latchClosed = (before & kDivisorLatch) && !(value & kDivisorLatch);
      // Nothing is applied while the latch is open: the divisor is still being written.
      const bool latchOpen = (value & kDivisorLatch) != 0;
      if (!latchOpen && (latchClosed || ((before ^ value) & kLineSettings))) {
        io_.SetLine(fd, divisor_ ? kClock / divisor_ : 0, static_cast<std::uint8_t>(value & kLineSettings));
      }
      return;
    }
    case 4: {
      // Both lines as the register says, whatever the tty's open left them at.
      modemControl_ = value;
      const int dtr = (value & kDtr) ? TIOCM_DTR : 0;
      const int rts = (value & kRts) ? TIOCM_RTS : 0;
      io_.ChangeModemLines(fd, dtr | rts, (TIOCM_DTR | TIOCM_RTS) & ~(dtr | rts));
      return;
    }
    case 5:
    case 6: return;  // the status registers take no writes
    default: scratch_ = value; return;
  }
}

}  // namespace tormix::linuxpc
