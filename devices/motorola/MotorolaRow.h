#pragma once

#include "devices/McuRow.h"

namespace tormix {

// Capabilities of the Motorola rows (besides the shared McuCap ones).
enum class MotorolaCap {
  SecurityTicked = 8,      // HC908: "Security Bytes" ticked by default
  FlashProgrammable = 23,  // HC908: flash programmable
  BdmLockout = 33,         // HC12: the BDM lockout buttons
  Initee = 34,             // HC12: EEPROM mapped by INITEE
  SecondEeprom = 35,       // HC908: EEPROM 2 registers at 0xFF7x; HC05P3: the -1E25B images
  Eeprom1Divider = 36,     // HC908: EEPROM 1 divider must be set
  Eeprom2Divider = 37,     // HC908: EEPROM 2 divider must be set
};

}  // namespace tormix
