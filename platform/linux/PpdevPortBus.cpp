#include "platform/linux/PpdevPortBus.h"

#include <sys/ioctl.h>

#include <linux/ppdev.h>

#include <cstdio>
#include <cstring>

#include "platform/PlatformFault.h"

namespace tormix::linuxpc {

namespace {

constexpr std::uint16_t kClockIndexPort = 0x70;
constexpr std::uint16_t kClockDataPort = 0x71;
constexpr std::uint8_t kClockSeconds = 0x00;
constexpr std::uint8_t kClockRegisterC = 0x0C;
constexpr std::uint8_t kUpdateEnded = 0x10;

std::string Hex(std::uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", port);
  return text;
}

[[noreturn]] void Refuse(std::uint16_t port) {
  throw PlatformFault("I/O port " + Hex(port) + " is not reached through ppdev (only the printer port's registers and the clock)");
}

}  // namespace

PpdevPortBus::MonotonicClock PpdevPortBus::SteadyClock() {
  return [] { return std::chrono::steady_clock::now().time_since_epoch(); };
}

PpdevPortBus::PpdevPortBus(ParportDevice& device, std::function<std::string(const std::string&)> pathOf,
                           MonotonicClock clock)
    : device_(device), pathOf_(std::move(pathOf)), clock_(std::move(clock)) {}

PpdevPortBus::~PpdevPortBus() {
  std::lock_guard<std::mutex> hold(lock_);
  Release();
}

void PpdevPortBus::Release() {
  if (fd_ < 0) return;
  unsigned char unused = 0;
  device_.Ioctl(fd_, PPRELEASE, &unused);
  device_.Close(fd_);
  fd_ = -1;
  base_.store(0, std::memory_order_relaxed);
}

void PpdevPortBus::Use(const PortsInUse& ports) {
  std::lock_guard<std::mutex> hold(lock_);
  Release();
  name_ = ports.printerPort;
  if (ports.printerBase == 0) return;  // no printer port: nothing to claim
  const std::string path = pathOf_(ports.printerPort);
  const std::string where = ports.printerPort + " (" + (path.empty() ? "no device node" : path) + ")";
  if (path.empty()) throw PlatformFault(where + " is no printer port ppdev can reach");
  const int fd = device_.Open(path);
  if (fd < 0) {
    std::string text = where + " does not open: " + std::strerror(-fd);
    if (-fd == EACCES || -fd == EPERM) text += "; a member of the lp group may use it (sudo adduser $USER lp, then log in again)";
    if (-fd == ENOENT) text += "; load the ppdev module (sudo modprobe ppdev)";
    throw PlatformFault(text);
  }
  unsigned char unused = 0;
  if (const int refused = device_.Ioctl(fd, PPCLAIM, &unused); refused != 0) {
    device_.Close(fd);
    throw PlatformFault(where + " could not be claimed: " + std::strerror(refused) +
                        " (another program, such as a printer daemon, may hold it)");
  }
  fd_ = fd;
  base_.store(ports.printerBase, std::memory_order_relaxed);
}

unsigned char PpdevPortBus::Request(unsigned long request, unsigned char value) {
  if (fd_ < 0) throw PlatformFault("The printer port " + name_ + " is not open");
  if (const int refused = device_.Ioctl(fd_, request, &value); refused != 0) {
    throw PlatformFault("The printer port " + name_ + " refused a request: " + std::strerror(refused));
  }
  return value;
}

std::uint8_t PpdevPortBus::ClockRead() {
  const auto now = clock_();
  const std::int64_t second = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  switch (clockIndex_.load(std::memory_order_relaxed)) {
    case kClockSeconds: {
      const auto inMinute = static_cast<std::uint8_t>(second % 60);
      return static_cast<std::uint8_t>((inMinute / 10) << 4 | (inMinute % 10));
    }
    case kClockRegisterC: {
      // Set once in each second, cleared by the read that reports it, as the clock's own
      // update-ended flag is.
      std::lock_guard<std::mutex> hold(lock_);
      const bool ended = second != lastSecondSeen_;
      lastSecondSeen_ = second;
      return ended ? kUpdateEnded : 0;
    }
    default: return 0;
  }
}

std::uint8_t PpdevPortBus::In8(std::uint16_t port) {
  if (port == kClockDataPort) return ClockRead();
  const std::uint16_t base = base_.load(std::memory_order_relaxed);
  if (base == 0 || port < base || port > base + 2) Refuse(port);
  std::lock_guard<std::mutex> hold(lock_);
  switch (port - base) {
    case 0: return Request(PPRDATA, 0);
    case 1: return Request(PPRSTATUS, 0);
    default: return Request(PPRCONTROL, 0);
  }
}

void PpdevPortBus::Out8(std::uint16_t port, std::uint8_t value) {
  if (port == kClockIndexPort) {
    clockIndex_.store(value, std::memory_order_relaxed);
    return;
  }
  const std::uint16_t base = base_.load(std::memory_order_relaxed);
  if (base == 0 || port < base || port > base + 2) Refuse(port);
  std::lock_guard<std::mutex> hold(lock_);
  switch (port - base) {
    case 0: Request(PPWDATA, value); break;
    case 1: break;  // the status register takes no writes
    default: Request(PPWCONTROL, value); break;
  }
}

}  // namespace tormix::linuxpc
