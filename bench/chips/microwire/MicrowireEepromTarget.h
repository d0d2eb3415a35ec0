#pragma once

#include <memory>

#include "bench/chips/ChipCatalogue.h"
#include "bench/chips/microwire/MicrowireEeprom.h"
#include "bench/chips/PinFollowingTarget.h"

namespace tormix::bench {

// A Microwire EEPROM in the Microwire adapter's socket: CS, CLK (the part's SK), DI and ORG
// as the adapter routes them, DO back to the adapter.
class MicrowireEepromTarget : public PinFollowingTarget {
 public:
  MicrowireEepromTarget(const MicrowireEepromPart& part, std::string memoryFile);

  void Inserted(Socket& socket) override;
  // READY comes by itself when the cycle ends.
  void Advance(simpc::VirtualTime now) override;
  ChipMemory* Memory() override { return &chip_.Memory(); }

  MicrowireEeprom& Chip() { return chip_; }

 private:
  void Sync(simpc::VirtualTime now) override;

  MicrowireEeprom chip_;
  LineId cs_ = kNoLine;
  LineId sk_ = kNoLine;
  LineId di_ = kNoLine;
  LineId do_ = kNoLine;
  LineId org_ = kNoLine;
  std::uint64_t cyclesSeen_ = 0;
};

// The catalogue's maker for every part of the Microwire EEPROM catalogue.
std::unique_ptr<Target> MakeMicrowireEeprom(const ChipSetup& setup);

}  // namespace tormix::bench
