#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/simpc/VirtualClock.h"

namespace tormix::bench {

// One SPI EEPROM (25Cxxx, ST M950x0/M95xx0) as its datasheet describes it.
struct SpiEepromPart {
  std::string_view name;
  std::uint32_t size;         // bytes
  std::uint16_t pageSize;     // bytes a WRITE may carry before it wraps in its page
  std::uint8_t addressBytes;  // 1: address bit 8 travels in bit 3 of the instruction
  simpc::VirtualTime writeCycle;  // tWC of WRITE and WRSR
  std::uint8_t statusOnes;      // status bits that always read 1
  std::uint8_t statusWritable;  // status bits WRSR sets (BP1, BP0, and WPEN or SRWD where there is one)
  bool flash;                   // a write only clears bits (the M25P10's page program)
};

// The bench's SPI EEPROMs, keyed by part name; null for a part the bench does not know.
const SpiEepromPart* FindSpiEepromPart(std::string_view name);
const std::vector<SpiEepromPart>& SpiEepromParts();

}  // namespace tormix::bench
