#include "platform/linux/DirectPortBus.h"

#include <cstdio>
#include <cstring>

#include "platform/PlatformFault.h"

namespace tormix::linuxpc {

namespace {

constexpr std::uint16_t kClockPorts = 0x70;
// A port the program never uses and that nothing answers on: asked for once to learn
// whether the process may grant itself ports at all.
constexpr std::uint16_t kProbePort = 0x80;

std::string Hex(std::uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", port);
  return text;
}

}  // namespace

DirectPortBus::DirectPortBus(PortInstructions& instructions) : instructions_(instructions) {
  const int refused = instructions_.Permit(kProbePort, 1, true);
  if (refused != 0) {
    throw PlatformFault(
        "The direct backend may not use the I/O ports (" + std::string(std::strerror(refused)) +
        "): run the program as root or give it the CAP_SYS_RAWIO capability (sudo setcap "
        "cap_sys_rawio+ep PROGRAM), or choose --backend ppdev for the printer port");
  }
  instructions_.Permit(kProbePort, 1, false);
}

bool DirectPortBus::Allowed(std::uint16_t port) const {
  return (allowed_[port >> 3].load(std::memory_order_relaxed) & (1u << (port & 7))) != 0;
}

void DirectPortBus::Check(std::uint16_t port) const {
  if (!Allowed(port)) {
    throw PlatformFault("I/O port " + Hex(port) +
                        " is none of the ports the settings name (printer port, serial port, clock)");
  }
}

std::uint8_t DirectPortBus::In8(std::uint16_t port) {
  Check(port);
  return instructions_.In(port);
}

void DirectPortBus::Out8(std::uint16_t port, std::uint8_t value) {
  Check(port);
  instructions_.Out(port, value);
}

void DirectPortBus::Allow(const PortsInUse& ports) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto& cell : allowed_) cell.store(0, std::memory_order_relaxed);
  for (const auto& [first, count] : granted_) instructions_.Permit(first, count, false);
  granted_.clear();

  std::vector<std::pair<std::uint16_t, std::uint16_t>> wanted{{kClockPorts, 2}};
  if (ports.printerBase != 0) wanted.emplace_back(ports.printerBase, 3);
  if (ports.comBase != 0) wanted.emplace_back(ports.comBase, 8);
  for (const auto& [first, count] : wanted) {
    if (static_cast<unsigned>(first) + count > 0x10000) {
      throw PlatformFault("I/O ports " + Hex(first) + " and on lie past the end of the port space");
    }
    if (const int refused = instructions_.Permit(first, count, true); refused != 0) {
      throw PlatformFault("I/O ports " + Hex(first) + ".." + Hex(static_cast<std::uint16_t>(first + count - 1)) +
                          " were not granted: " + std::strerror(refused));
    }
    granted_.emplace_back(first, count);
    for (unsigned port = first; port < static_cast<unsigned>(first) + count; ++port) {
      allowed_[port >> 3].fetch_or(static_cast<std::uint8_t>(1u << (port & 7)), std::memory_order_relaxed);
    }
  }
}

}  // namespace tormix::linuxpc
