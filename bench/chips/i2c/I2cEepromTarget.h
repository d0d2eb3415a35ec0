#pragma once

#include <memory>

#include "bench/chips/ChipCatalogue.h"
#include "bench/chips/i2c/I2cEeprom.h"
#include "bench/chips/PinFollowingTarget.h"

namespace tormix::bench {

// An I2C EEPROM in the I2C adapter's socket: SCL, SDA and pin 7 ("WP") as the adapter
// routes them, A2..A0 tied low.
class I2cEepromTarget : public PinFollowingTarget {
 public:
  I2cEepromTarget(const I2cEepromPart& part, std::string memoryFile);

  void Inserted(Socket& socket) override;
  void Advance(simpc::VirtualTime now) override { chip_.Settle(now); }
  ChipMemory* Memory() override { return &chip_.Memory(); }

  I2cEeprom& Chip() { return chip_; }

 private:
  void Sync(simpc::VirtualTime now) override;

  I2cEeprom chip_;
  LineId scl_ = kNoLine;
  LineId sda_ = kNoLine;
  LineId pin7_ = kNoLine;
};

// The catalogue's maker for every part of the I2C EEPROM catalogue.
std::unique_ptr<Target> MakeI2cEeprom(const ChipSetup& setup);

}  // namespace tormix::bench
