/*
 * Moves one atomic virtual time forward, by a fixed cost per bus access or by a jump to a
 * deadline, and ties it to the wall clock only under realtime pacing. The advancing methods load
 * and store now_ in separate relaxed steps, so two unserialised callers could lose an advance.
 */
#include "platform/simpc/VirtualClock.h"

#include <algorithm>
#include <thread>

namespace tormix::simpc {

VirtualClock::VirtualClock(Pacing pacing, VirtualTime busCost)
    : pacing_(pacing), busCost_(busCost), epoch_(std::chrono::steady_clock::now()) {}

VirtualTime VirtualClock::WallNow() const {
  auto elapsed = std::chrono::steady_clock::now() - epoch_;
  return static_cast<VirtualTime>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

VirtualTime VirtualClock::AdvanceForAccess(bool interruptsEnabled) {
  VirtualTime next = now_.load(std::memory_order_relaxed) + busCost_;
  // With a bus cost of 1000, now_ at 5000 and the wall at 9000, this gives 9000; with interrupts
  // disabled it gives 6000.
  if (pacing_ == Pacing::Realtime && interruptsEnabled) next = std::max(next, WallNow());
  now_.store(next, std::memory_order_relaxed);
  return next;
}

void VirtualClock::AdvanceTo(VirtualTime deadline) {
  if (deadline > now_.load(std::memory_order_relaxed)) {
    now_.store(deadline, std::memory_order_relaxed);
  }
}

void VirtualClock::WaitForWall(VirtualTime t) const {
  if (pacing_ != Pacing::Realtime) return;
  // Sleep through long gaps, spin through the last stretch: a device protocol's edges are
  // microseconds apart and the scheduler's wake-up is far coarser than that.
  constexpr VirtualTime kSpinWindow = 200'000;
  VirtualTime wall = WallNow();
  if (wall >= t) return;
  wallWaits_.fetch_add(1, std::memory_order_relaxed);
  for (; wall < t; wall = WallNow()) {
    if (t - wall > kSpinWindow) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(t - wall - kSpinWindow));
    }
  }
}

}  // namespace tormix::simpc
