#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/PortBus.h"
#include "platform/linux/PortInstructions.h"

namespace tormix::linuxpc {

// Real ports by the processor's port instructions, on the least the program uses: the
// printer port (base .. base + 2), the serial port (base .. base + 7) and the clock ports
// 0x70/0x71. Those are granted when the port settings name them (Allow); every access is
// checked against them first, so an access to any other port (a script's ReadPort, say) is
// a platform fault, not the SIGSEGV an ungranted instruction raises.
class DirectPortBus : public PortBus {
 public:
  // Throws PlatformFault, saying what is missing and how to get it, when the process may
  // not use port instructions at all.
  explicit DirectPortBus(PortInstructions& instructions);

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  // Takes back what was granted and grants these instead.
  void Allow(const PortsInUse& ports);
  bool Allowed(std::uint16_t port) const;

 private:
  void Check(std::uint16_t port) const;

  PortInstructions& instructions_;
  std::mutex lock_;  // one grant at a time
  std::vector<std::pair<std::uint16_t, std::uint16_t>> granted_;  // first, count
  std::array<std::atomic<std::uint8_t>, 8192> allowed_{};
};

}  // namespace tormix::linuxpc
