#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/Backend.h"

namespace tormix::simpc {

// Nanoseconds since the simulated PC was switched on.
using VirtualTime = std::uint64_t;
constexpr VirtualTime kNanosecondsPerSecond = 1'000'000'000;
constexpr VirtualTime kDefaultBusCost = 1'000;  // one ISA bus access, 1 µs

// The one clock every simulated part shares. Each port access moves it by the bus cost,
// which is what makes the program's calibrated busy-wait loops measure virtual time just
// as they measure real time on a PC. Under realtime pacing the clock also follows the wall
// clock, and never runs ahead of it; while interrupts are disabled the wall term is left
// out, so that the iteration counts of the capture and timing loops stay exact.
class VirtualClock {
 public:
  VirtualClock(Pacing pacing, VirtualTime busCost);

  Pacing GetPacing() const { return pacing_; }
  VirtualTime BusCost() const { return busCost_; }
  VirtualTime Now() const { return now_.load(std::memory_order_relaxed); }

  // One bus access; the caller holds the bus. Returns the time at which it happens.
  VirtualTime AdvanceForAccess(bool interruptsEnabled);
  // A blocking wait that ends at `deadline` jumps there; the caller holds the bus.
  void AdvanceTo(VirtualTime deadline);
  // Realtime pacing: returns once the wall clock has reached `t`. Fast pacing: at once.
  void WaitForWall(VirtualTime t) const;
  // How many of those calls found the wall clock behind and waited: the record that tells
  // whether pacing ever held the simulated PC back.
  std::uint64_t WallWaits() const { return wallWaits_.load(std::memory_order_relaxed); }
  // Wall-clock nanoseconds since this clock was made.
  VirtualTime WallNow() const;

 private:
  Pacing pacing_;
  VirtualTime busCost_;
  std::atomic<VirtualTime> now_{0};
  mutable std::atomic<std::uint64_t> wallWaits_{0};
  std::chrono::steady_clock::time_point epoch_;
};

}  // namespace tormix::simpc
