#pragma once

#include "devices/FamilyDescriptor.h"
#include "devices/eeprom/spiBase.h"

namespace tormix {

// The "spis" family: SPI EEPROMs with a two-byte address (25C080 .. 25C256, ST95080 ..
// ST95640), and the three-byte address of the rows whose BitCount is 24.
class TSPIFrame : public TSpiBaseFrame {
 public:
  explicit TSPIFrame(Session& session) : TSpiBaseFrame(session) {}

 protected:
  SpiPacing Pacing() const override;
  void SendInstructionAndAddress(const SpiBus& bus, std::uint8_t instruction, const TE2Info& row,
                                 std::uint32_t address) override;
};

extern const FamilyDescriptor kSpiFamily;

}  // namespace tormix
