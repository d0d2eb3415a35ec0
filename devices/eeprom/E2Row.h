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

// The Microwire family's parameters: the third byte of parameter 15 says whether the part
// answers on DO (the dummy 0 before a read's data, BUSY and then READY after a write or an
// erase), which is how an absent or stuck chip shows. Parts whose datasheets are not public
// are not taken to.
struct MicrowireParams {
  bool answers;
};
constexpr MicrowireParams MicrowireOf(const TE2Info& row) { return {((row.Parameter(15) >> 16) & 0xFF) == 1}; }

}  // namespace tormix
