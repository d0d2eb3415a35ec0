#pragma once

#include <cstdint>
#include <span>

#include "analyser/ItemLog.h"

namespace tormix {

namespace spi_marks {
constexpr std::uint16_t kSelected = 0x8000;    // CS went active
constexpr std::uint16_t kDeselected = 0x4000;  // CS went inactive
constexpr std::uint16_t kInput2 = 0x2000;      // the byte of input 2 (into the memory)
constexpr std::uint16_t kInput3 = 0x1000;      // the byte of input 3 (out of the memory)
constexpr std::uint16_t kIncomplete = 0x0800;
}  // namespace spi_marks

enum class SpiEdge { Rising, Falling };

// The SPI decoder (SCK = input 1, data on inputs 2 and 3, CS = input 4, active low), the
// data taken at the `edge` of the clock: per byte an input-2 item and an input-3 item,
// each frame between a CS item and a CS-released item. Decodes events first .. end - 1
// into a cleared log.
void DecodeSpi(std::span<const std::uint8_t> values, std::uint32_t first, std::uint32_t end, SpiEdge edge, ItemLog& log);

}  // namespace tormix
