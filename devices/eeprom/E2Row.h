#pragma once

#include <cstdint>

#include "devices/e2device.h"

namespace tormix {

// Capabilities of the serial-EEPROM rows.
enum class E2Cap {
  EraseAll = 3,  // "Erase All"
};

// The I2C families' family parameters: pin 7 is the third byte of parameter 15.
struct I2cParams {
  std::uint8_t pin7Open;  // 1: pin 7 is left open (released) on this part
};
constexpr I2cParams I2cOf(const TE2Info& row) {
  return {static_cast<std::uint8_t>((row.Parameter(15) >> 16) & 0xFF)};
}

}  // namespace tormix
