#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// One 93Cxx-style Microwire EEPROM as its datasheet describes it.
struct MicrowireEepromPart {
  std::string_view name;
  std::uint32_t size;          // bytes
  std::uint8_t addressBits16;  // address bits of an instruction in 16-bit organisation
  std::uint8_t addressBits8;   // in 8-bit organisation; 0: the part has no ORG pin (x16 only)
  simpc::VirtualTime writeCycle;     // tWC of WRITE and ERASE
  simpc::VirtualTime eraseAllCycle;  // tEC of ERAL and WRAL
  simpc::VirtualTime minHigh;        // tSKH, SK high at the least
  simpc::VirtualTime minLow;         // tSKL, SK low at the least
};

// The bench's Microwire EEPROMs, keyed by part name; null for a part the bench does not
// know. A part used in both organisations has one row per table name ("93C46 x16"), with
// the same figures: the chip itself follows its ORG pin.
const MicrowireEepromPart* FindMicrowireEepromPart(std::string_view name);
const std::vector<MicrowireEepromPart>& MicrowireEepromParts();

}  // namespace tormix::bench
