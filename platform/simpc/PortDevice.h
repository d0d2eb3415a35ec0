#pragma once

#include <cstdint>

#include "platform/simpc/VirtualClock.h"

namespace tormix::simpc {

// A chip of the simulated PC that answers a range of I/O ports. `offset` is relative to
// the base the device was attached at; `now` is the virtual time of the access. Handlers
// run with the bus held and must not access the bus themselves.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t Read(std::uint16_t offset, VirtualTime now) = 0;
  virtual void Write(std::uint16_t offset, std::uint8_t value, VirtualTime now) = 0;
};

// A part whose state also changes by itself as time goes on (a UART shifting bits). It asks
// the bus to wake it at a virtual time (SimBus::WakeAt); `Wake` then runs with the bus held,
// before the first access at or after that time, so that what it reports keeps the time
// order of everything else on the bus. Like a port handler it must not access the bus.
class TimedDevice {
 public:
  virtual ~TimedDevice() = default;
  virtual void Wake(VirtualTime at) = 0;
};

}  // namespace tormix::simpc
