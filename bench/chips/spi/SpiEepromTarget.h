#pragma once

#include <memory>

#include "bench/chips/ChipCatalogue.h"
#include "bench/chips/spi/SpiEeprom.h"
#include "bench/chips/PinFollowingTarget.h"

namespace tormix::bench {

// An SPI EEPROM in the SPI adapter's socket: CS, SCK and SI as the adapter routes them, SO
// back to the adapter; WP and HOLD are tied high in the socket.
class SpiEepromTarget : public PinFollowingTarget {
 public:
  SpiEepromTarget(const SpiEepromPart& part, std::string memoryFile);

  void Inserted(Socket& socket) override;
  void Advance(simpc::VirtualTime now) override { chip_.Settle(now); }
  ChipMemory* Memory() override { return &chip_.Memory(); }

  SpiEeprom& Chip() { return chip_; }

 private:
  void Sync(simpc::VirtualTime now) override;

  SpiEeprom chip_;
  LineId cs_ = kNoLine;
  LineId sck_ = kNoLine;
  LineId si_ = kNoLine;
  LineId so_ = kNoLine;
};

// The catalogue's maker for every part of the SPI EEPROM catalogue.
std::unique_ptr<Target> MakeSpiEeprom(const ChipSetup& setup);

}  // namespace tormix::bench
