#pragma once

#include <cstdint>

#include "devices/McuRow.h"

namespace tormix {

// A PIC row's family parameters, in image bytes or microseconds. The word width is the
// row's BitCount, the EEPROM size its Size, the program time WriteWait, the clock time
// ClockDelay; the EEPROM start and the image size are the shared McuParams ones.
struct PicParams {
  std::uint32_t programStart;        // 1
  std::uint32_t programSize;         // 2
  std::uint32_t imageSize;           // 4
  std::uint32_t configAddress;       // 5
  std::uint32_t idStart;             // 6
  std::uint32_t idSize;              // 7
  std::uint32_t calibrationAddress;  // 8
  std::uint32_t eraseTime;           // 9
  std::uint32_t resetWait;           // 10; 0 stands for 100000
  std::uint32_t configTable;         // 13
};
constexpr PicParams PicOf(const TE2Info& row) {
  return {row.Parameter(1), row.Parameter(2), row.Parameter(4), row.Parameter(5),  row.Parameter(6),
          row.Parameter(7), row.Parameter(8), row.Parameter(9), row.Parameter(10), row.Parameter(13)};
}

// Capabilities of the PIC rows: the record's flag bytes are the first three bytes of
// Capabilities.
enum class PicCap {
  EndProgramming = 3,   // flag 0x08: End Programming, bulk erase
  DisableSequence = 8,  // second flag byte 0x01: "Disable Protection"
  ChipErase = 16,       // third flag byte 0x01: "Chip Erase"
};

}  // namespace tormix
