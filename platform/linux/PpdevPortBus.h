#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/Backend.h"
#include "platform/PortBus.h"
#include "platform/linux/ParportDevice.h"

namespace tormix::linuxpc {

// The printer port through the kernel's ppdev driver (/dev/parportN), which a user of the
// "lp" group may use without further rights. The program addresses the port by its base:
// base is the data register, base + 1 the status register, base + 2 the control register;
// each access is one ppdev request on the claimed port.
//
// The clock ports 0x70/0x71 have no ppdev counterpart, yet the delay loop and the
// calibration time themselves against them. They get a stand-in of the same shape: an
// index write and a data read of fixed cost, register 0 giving the seconds, and register C
// giving the update-ended flag once in each second of the monotonic clock, so that the
// loops calibrate as on the real clock. Every other port is refused with a platform fault.
class PpdevPortBus : public PortBus {
 public:
  using MonotonicClock = std::function<std::chrono::nanoseconds()>;
  // `pathOf` gives the device node of a port name (LinuxFiles::PathOf).
  PpdevPortBus(ParportDevice& device, std::function<std::string(const std::string&)> pathOf,
               MonotonicClock clock = SteadyClock());
  ~PpdevPortBus() override;
  PpdevPortBus(const PpdevPortBus&) = delete;
  PpdevPortBus& operator=(const PpdevPortBus&) = delete;

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  // Lets go of the port held so far, then opens and claims the printer port the settings
  // name; throws PlatformFault, saying how to get the right, when that fails.
  void Use(const PortsInUse& ports);

  static MonotonicClock SteadyClock();

 private:
  void Release();  // lock held
  unsigned char Request(unsigned long request, unsigned char value);  // lock held
  std::uint8_t ClockRead();

  ParportDevice& device_;
  std::function<std::string(const std::string&)> pathOf_;
  MonotonicClock clock_;
  std::mutex lock_;
  int fd_ = -1;
  std::string name_;
  std::atomic<std::uint16_t> base_{0};
  std::atomic<std::uint8_t> clockIndex_{0};
  std::int64_t lastSecondSeen_ = -1;  // of register C's reads; lock held
};

}  // namespace tormix::linuxpc
