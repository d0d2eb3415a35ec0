#include "platform/simpc/SimBus.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/PlatformFault.h"

namespace tormix::simpc {

void SimBus::Attach(std::uint16_t base, std::uint16_t count, PortDevice& device) {
  std::lock_guard<SpinLock> hold(lock_);
  for (unsigned port = base; port < unsigned{base} + count; ++port) {
    if (port > 0xFFFF || slotOfPort_[port] != 0) {
      throw std::logic_error("simulated PC: overlapping port range");
    }
  }
  if (slots_.size() > 255) throw std::logic_error("simulated PC: too many port devices");
  slots_.push_back({&device, base});
  auto slot = static_cast<std::uint8_t>(slots_.size() - 1);
  for (unsigned port = base; port < unsigned{base} + count; ++port) slotOfPort_[port] = slot;
}

void SimBus::Deny(std::uint16_t port) {
  char text[80];
  std::snprintf(text, sizeof text, "Privileged instruction: no access to I/O port %04X", port);
  throw PlatformFault(text);
}

void SimBus::WakeAt(VirtualTime at, TimedDevice& device) {
  wakes_.push_back({at, &device});
  nextWake_ = std::min(nextWake_, at);
}

void SimBus::RunWakeups(VirtualTime upTo) {
  // One wake-up at a time, earliest first: a device reports only up to its wake-up's time,
  // so two devices' reports interleave in time order. A wake-up may ask for more.
  while (nextWake_ <= upTo) {
    auto earliest = std::min_element(wakes_.begin(), wakes_.end(),
                                     [](const PendingWake& a, const PendingWake& b) { return a.at < b.at; });
    const PendingWake due = *earliest;
    *earliest = wakes_.back();
    wakes_.pop_back();
    nextWake_ = ~VirtualTime{0};
    for (const PendingWake& wake : wakes_) nextWake_ = std::min(nextWake_, wake.at);
    due.device->Wake(due.at);
  }
}

void SimBus::AdvanceHeldClockTo(VirtualTime t) {
  clock_.AdvanceTo(t);
  RunWakeups(clock_.Now());
}

// What every access does first, with the bus held: the permission check, one step of the
// clock (and the wake-ups it reaches), the count; then the device the port belongs to.
inline const SimBus::Slot& SimBus::Enter(std::uint16_t port, const IoPermissionMap* map, VirtualTime& at) {
  if (map && !map->Allows(port)) Deny(port);
  at = clock_.AdvanceForAccess(InterruptsEnabled());
  if (at >= nextWake_) RunWakeups(at);
  accesses_.store(accesses_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return slots_[slotOfPort_[port]];
}

std::uint8_t SimBus::In8(std::uint16_t port, const IoPermissionMap* map) {
  VirtualTime at;
  std::uint8_t value = 0xFF;
  {
    std::lock_guard<SpinLock> hold(lock_);
    const Slot& slot = Enter(port, map, at);
    if (slot.device) value = slot.device->Read(static_cast<std::uint16_t>(port - slot.base), at);
  }
  clock_.WaitForWall(at);
  return value;
}

void SimBus::Out8(std::uint16_t port, std::uint8_t value, const IoPermissionMap* map) {
  VirtualTime at;
  {
    std::lock_guard<SpinLock> hold(lock_);
    const Slot& slot = Enter(port, map, at);
    if (slot.device) slot.device->Write(static_cast<std::uint16_t>(port - slot.base), value, at);
  }
  clock_.WaitForWall(at);
}

}  // namespace tormix::simpc
