#pragma once

#include <cstdint>

#include "devices/e2device.h"

namespace tormix {

// The family parameters that the microcontroller families (Motorola, Atmel, PIC) share.
struct McuParams {
  std::uint32_t eepromStart;  // 3
  std::uint32_t memorySize;   // 4
  std::uint32_t pageWords;    // 11
  std::uint32_t crystalKHz;   // 12
  std::uint32_t dividerFlag;  // 16
};
constexpr McuParams McuOf(const TE2Info& row) {
  return {row.Parameter(3), row.Parameter(4), row.Parameter(11), row.Parameter(12), row.Parameter(16)};
}

// Capabilities the microcontroller families share.
enum class McuCap {
  HasEeprom = 6,    // a data EEPROM (PIC flag 0x40)
  Calibration = 7,  // Atmel calibration byte, PIC calibration word (PIC flag 0x80)
};

}  // namespace tormix
