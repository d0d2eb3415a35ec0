#pragma once

#include <cstdint>

#include "platform/simpc/VirtualClock.h"

namespace tormix::simpc {

// Status-register bits of the printer port, which are also the connector's input pins.
namespace lpt {
constexpr std::uint8_t kBusy = 0x80;  // the port inverts this pin into its register bit
constexpr std::uint8_t kAck = 0x40;
constexpr std::uint8_t kPaperEnd = 0x20;
constexpr std::uint8_t kSelect = 0x10;
constexpr std::uint8_t kError = 0x08;
constexpr std::uint8_t kInputPins = 0xF8;
}  // namespace lpt

// What hangs on a printer port's connector: it sees the output registers the PC drives and
// answers with the levels of the five input pins. Calls come with the bus held, in the
// order of the accesses, each carrying its virtual time.
class LptPeripheral {
 public:
  virtual ~LptPeripheral() = default;
  // The data register (D0..D7) or the control register's low bits changed; `control` is
  // the register value as written (bit 0 STROBE, 1 AUTOFD, 2 INIT, 3 SELECT IN).
  virtual void OutputsChanged(std::uint8_t data, std::uint8_t control, VirtualTime now) = 0;
  // Pin levels of BUSY, ACK, PE, SLCT, ERROR at the status-register bit positions, 1 for
  // high, BUSY as the pin (not yet inverted by the port).
  virtual std::uint8_t InputPins(VirtualTime now) = 0;
};

}  // namespace tormix::simpc
