#pragma once

#include "bench/chips/ChipFamily.h"

namespace tormix::bench {

// The EEPROM emulator's side of a target system's bus: the adapter listens on its inputs
// and answers by pulling one line low. No connector labels exist for these wirings, so the
// rows are marked as without labels. The pins carry the bus's own names.
//   I2C:       SCL on Input1, SDA on Input2, Output4 pulls SDA low (wired-AND with the master).
//   Microwire: SK on Input1, DI on Input2, CS on Input4, Output2 pulls DO low.
extern const AdapterRow kI2cTargetAdapter;
extern const AdapterRow kMicrowireTargetAdapter;
// They join the bench as families without parts: their sockets hold a target system.
extern const ChipFamily kI2cTargetFamily;
extern const ChipFamily kMicrowireTargetFamily;

}  // namespace tormix::bench
