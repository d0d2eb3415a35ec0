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

// A Microwire row: the instruction's address length (BitCount) and the word length of the
// organisation the row uses (WordBits: 8 with ORG low, 16 with ORG high); and, in the third
// byte of parameter 15, whether the part answers on DO (the dummy 0 before a read's data,
// BUSY and then READY after a write or an erase), which is how an absent or stuck chip
// shows. Parts whose datasheets are not public are not taken to.
struct MicrowireParams {
  int addressBits;
  int dataBits;
  bool answers;
  bool wordOrganised() const { return dataBits == 16; }
};
constexpr MicrowireParams MicrowireOf(const TE2Info& row) {
  return {row.BitCount, row.WordBits, ((row.Parameter(15) >> 16) & 0xFF) == 1};
}

// An SPI row of the two-byte-address family: a BitCount of 24 asks for a three-byte address.
struct SpiParams {
  int addressBytes;
};
constexpr SpiParams SpiOf(const TE2Info& row) { return {row.BitCount == 24 ? 3 : 2}; }

}  // namespace tormix
