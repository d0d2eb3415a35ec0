#pragma once

#include <cstdint>

namespace tormix {

// The PC's I/O port space as the program's process sees it. Every hardware access of the
// program goes through one of these two calls; an access the process has no right to
// raises PlatformFault instead of crashing.
class PortBus {
 public:
  virtual ~PortBus() = default;
  virtual std::uint8_t In8(std::uint16_t port) = 0;
  virtual void Out8(std::uint16_t port, std::uint8_t value) = 0;
};

}  // namespace tormix
