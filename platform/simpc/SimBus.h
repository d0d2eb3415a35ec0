#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/simpc/IoPermissionMap.h"
#include "platform/simpc/PortDevice.h"
#include "platform/simpc/SpinLock.h"
#include "platform/simpc/VirtualClock.h"

namespace tormix::simpc {

// The simulated PC's I/O port space. Every access, from any thread, is one step of the
// shared virtual clock; a script and a device operation may use the bus at the same time.
// Unattached ports read 0xFF, as an empty ISA bus does.
class SimBus {
 public:
  explicit SimBus(VirtualClock& clock) : clock_(clock) {}

  // Throws std::logic_error when the range overlaps an attached device.
  void Attach(std::uint16_t base, std::uint16_t count, PortDevice& device);

  // `map` is the permission map of the accessing process, or null for kernel-mode access
  // and for a process that is allowed every port. A denied port raises PlatformFault.
  std::uint8_t In8(std::uint16_t port, const IoPermissionMap* map);
  void Out8(std::uint16_t port, std::uint8_t value, const IoPermissionMap* map);

  void SetInterruptsEnabled(bool enabled) { interruptsEnabled_.store(enabled, std::memory_order_relaxed); }
  bool InterruptsEnabled() const { return interruptsEnabled_.load(std::memory_order_relaxed); }

  std::uint64_t AccessCount() const { return accesses_.load(std::memory_order_relaxed); }
  VirtualClock& Clock() { return clock_; }

  // Runs `action` with the bus held, for state that port handlers also touch.
  template <typename Action>
  auto WithBusHeld(Action&& action) const {
    std::lock_guard<SpinLock> hold(lock_);
    return action();
  }

  // With the bus held: wake `device` at `at` (see TimedDevice). Asking twice gives two
  // wake-ups; a device keeps track of what it asked for.
  void WakeAt(VirtualTime at, TimedDevice& device);
  // With the bus held: a blocking wait ends at `t`; the clock jumps there (never back) and
  // every wake-up due by then runs, in time order.
  void AdvanceHeldClockTo(VirtualTime t);

 private:
  struct Slot {
    PortDevice* device;
    std::uint16_t base;
  };
  struct PendingWake {
    VirtualTime at;
    TimedDevice* device;
  };
  [[noreturn]] static void Deny(std::uint16_t port);
  const Slot& Enter(std::uint16_t port, const IoPermissionMap* map, VirtualTime& at);
  void RunWakeups(VirtualTime upTo);

  VirtualClock& clock_;
  mutable SpinLock lock_;
  std::atomic<bool> interruptsEnabled_{true};
  std::atomic<std::uint64_t> accesses_{0};
  std::vector<Slot> slots_{Slot{nullptr, 0}};  // slot 0: nothing attached
  std::array<std::uint8_t, 65536> slotOfPort_{};
  std::vector<PendingWake> wakes_;
  VirtualTime nextWake_ = ~VirtualTime{0};  // the earliest of wakes_, checked on every access
};

}  // namespace tormix::simpc
