#pragma once

#include <cstdint>
#include <span>

#include "analyser/ItemLog.h"

namespace tormix {

namespace microwire_marks {
constexpr std::uint16_t kStart = 0x8000;
constexpr std::uint16_t kError = 0x0800;  // CS dropped inside a field
constexpr std::uint16_t kExtended = 0x0400;
constexpr std::uint16_t kOpcode = 0x0300;  // bits 8 and 9: 1 write, 2 read, 3 erase
}  // namespace microwire_marks

// The Microwire decoder (SK = input 1, DI = input 2, DO = input 3, CS = input 4, active
// high) for a memory of `addressBits` address bits and `wordBits` data bits: a start item
// with the opcode in its marks, then an item per address and data field, the whole word
// as its data. Decodes events first .. end - 1 into a cleared log.
void DecodeMicrowire(std::span<const std::uint8_t> values, std::uint32_t first, std::uint32_t end, int addressBits,
                     int wordBits, ItemLog& log);

}  // namespace tormix
