#pragma once

#include <cstdint>

#include "devices/e2device.h"

namespace tormix {

// A parallel memory's ("fl32") family parameters; its write cycle time is WriteWait.
struct FlashParams {
  std::uint32_t pageSize;         // 1
  std::uint32_t strobeTime;       // 2, microseconds
  std::uint32_t eraseTime;        // 3, microseconds
  std::uint32_t commandAddress1;  // 4
  std::uint32_t commandAddress2;  // 5
  std::uint32_t commandType;      // 6
  std::uint32_t package;          // 7: 24, 28, or 0 for 32 pins
};
constexpr FlashParams FlashOf(const TE2Info& row) {
  return {row.Parameter(1), row.Parameter(2), row.Parameter(3), row.Parameter(4),
          row.Parameter(5), row.Parameter(6), row.Parameter(7)};
}

enum class FlashCap {
  ChipErase = 3,   // "Chip Erase" enabled
  Program = 5,     // "Program" enabled
  Protection = 8,  // " Software Protection " shown
};

}  // namespace tormix
