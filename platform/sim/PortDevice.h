#pragma once

#include <cstdint>

#include "platform/sim/VirtualClock.h"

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

}  // namespace tormix::simpc
