#pragma once

#include <array>
#include <cstdint>

namespace tormix::simpc {

// One bit per port 0..65535: byte i bit b covers port 8i+b, a set bit denies the access.
struct IoPermissionMap {
  static constexpr std::size_t kBytes = 8192;
  std::array<std::uint8_t, kBytes> bits;

  static IoPermissionMap DenyAll() {
    IoPermissionMap map;
    map.bits.fill(0xFF);
    return map;
  }
  static IoPermissionMap AllowAll() {
    IoPermissionMap map;
    map.bits.fill(0x00);
    return map;
  }
  bool Allows(std::uint16_t port) const { return ((bits[port >> 3] >> (port & 7)) & 1) == 0; }
};

}  // namespace tormix::simpc
