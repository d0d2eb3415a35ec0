#pragma once

#include <cstdint>
#include <string_view>

#include "platform/simpc/VirtualClock.h"
#include "bench/faults/Faults.h"

namespace tormix::bench {

class ChipMemory;

// One of the bus lines of a plug-in adapter's socket, by its index.
using LineId = std::uint8_t;
constexpr LineId kNoLine = 0xFF;

// The socket of a plug-in adapter, as the target in it sees it. Every line is open
// collector with a pull-up: it reads low while the adapter or the target pulls it low, high
// otherwise (a wired-AND; an output driving high is a released line). A target without
// supply, or none at all, pulls nothing. Every call comes with the simulated PC's bus
// held, in the order of the port accesses, each with its virtual time.
class Socket {
 public:
  // The line that reaches the target's pin `pin` ("SDA", "SCL", "WP" ...), or kNoLine when
  // the adapter leaves the pin open.
  virtual LineId FindLine(std::string_view pin) const = 0;
  // The line's level; kNoLine reads high.
  virtual bool IsHigh(LineId line) const = 0;
  // The target's own drive of `line`: low pulls it down, high releases it. Ignored while
  // the target has no supply, and for kNoLine.
  virtual void Drive(LineId line, bool high, simpc::VirtualTime now) = 0;
  virtual bool SupplyOn() const = 0;
  // Where a chip model asks whether one of its family's faults strikes.
  virtual FaultHooks& Faults() = 0;

 protected:
  ~Socket() = default;
};

// A chip model, or anything else that sits in a plug-in adapter's socket. It is told
// about the supply and about every change of a line's level that the adapter makes (its
// own drives are not reported back); between those it may keep time-driven state
// (a write cycle, a delayed output) and catch up in Advance().
class Target {
 public:
  virtual ~Target() = default;
  // Into the socket; before any other call. Look the pins up here.
  virtual void Inserted(Socket& socket) = 0;
  // Out of the socket, possibly mid-operation; no call follows.
  virtual void Removed() {}
  // The supply came or went. Without it the target pulls no line and hears no change;
  // what it keeps across a power cycle is what the part keeps.
  virtual void SupplyChanged(bool on, simpc::VirtualTime now) = 0;
  virtual void LineChanged(LineId line, bool high, simpc::VirtualTime now) = 0;
  // The adapter is about to sample the lines at `now`: drive what time has changed.
  virtual void Advance(simpc::VirtualTime now) { (void)now; }
  // The cells the target keeps beyond the run, if any, so that the bench can save them
  // when a failure can still be reported.
  virtual ChipMemory* Memory() { return nullptr; }
};

}  // namespace tormix::bench
