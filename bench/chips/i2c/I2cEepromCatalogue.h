#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// What pin 7 of an 8-pin I2C EEPROM does on a given part.
enum class Pin7Role {
  WriteProtect,      // WP: high (or open, pulled up) protects the array
  ProgrammingTimer,  // PTC of the PCF858x: must stay open; held low, the on-chip
                     // programming timer stops and a write cycle stores nothing
  NotConnected,
};

// One I2C EEPROM as its datasheet describes it.
struct I2cEepromPart {
  std::string_view name;
  std::uint32_t size;          // bytes
  std::uint16_t pageSize;      // bytes a page write may carry before it wraps
  std::uint8_t blockBits;      // device-address bits 1.. that select a 256-byte block
  simpc::VirtualTime writeCycle;  // tWR, the self-timed write cycle
  simpc::VirtualTime minHigh;     // tHIGH, SCL high at the least
  simpc::VirtualTime minLow;      // tLOW, SCL low at the least
  Pin7Role pin7;
};

// The bench's I2C EEPROMs, keyed by part name; null for a part the bench does not know.
const I2cEepromPart* FindI2cEepromPart(std::string_view name);
const std::vector<I2cEepromPart>& I2cEepromParts();

}  // namespace tormix::bench
