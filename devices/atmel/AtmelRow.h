#pragma once

#include "devices/McuRow.h"

namespace tormix {

// Capabilities of the Atmel rows (besides the shared McuCap ones).
enum class AtmelCap {
  At89 = 25,          // 8051 type: reversed reset, shadow 0x18
  LockLb3 = 26,       // lock dialog: third box "LB3", last three disabled
  LockTwoBits = 27,   // lock dialog: boxes three to six disabled
  LockBootBits = 28,  // lock dialog: third box "BLB01", all six enabled
  LockNoRead = 29,    // lock dialog: "Read" disabled
  FuseBits = 30,      // "Fuse Bits" shown
  PageWrite = 31,     // program memory written page by page
};

}  // namespace tormix
