#pragma once

#include <cstdint>

#include "ports/PinRoutines.h"
#include "session/Session.h"

namespace tormix {

// The Microwire protocol unit: the four lines' operations that Connect fills (the printer-
// port adapter's pins, or the serial programmer's lines) and the bit routines on them. A
// routine written "+ wait" below is followed by the bit wait. One per session (`Of`), kept
// until the next Connect.
class MicrowireBus {
 public:
  static MicrowireBus& Of(Session& session) { return session.Shared<MicrowireBus>(); }

  PinOperation CsLow = nullptr;
  PinOperation CsHigh = nullptr;
  PinOperation SkLow = nullptr;
  PinOperation SkHigh = nullptr;
  PinOperation DiLow = nullptr;
  PinOperation DiHigh = nullptr;
  PinQuery DoRead = nullptr;  // true: DO high
  // Calibrated busy-wait loops: after each edge, and between a rising SK and reading DO.
  std::uint64_t BitWait = 0;
  std::uint64_t SettleWait = 0;

  // CS, SK and DI low, without waits.
  void Deselect(Session& session) const;
  // Deselect, wait, CS high, a clock with DI low, DI high + wait, and the start bit's clock.
  void Start(Session& session) const;
  // SK high + wait, SK low + wait.
  void ClockPulse(Session& session) const;
  // The low `bits` bits of `value`, most significant first: DI, a clock pulse, a wait.
  void Send(Session& session, std::uint32_t value, int bits) const;
  // `bits` bits, most significant first, each read a settle wait after its rising edge.
  std::uint32_t Receive(Session& session, int bits) const;
  // Wait (CS low), CS high for a look at DO without a clock (BUSY low, READY high after a
  // programming cycle began), then CS low again + wait.
  bool LookWhileSelected(Session& session) const;

 private:
  void Wait(Session& session) const;
};

}  // namespace tormix
