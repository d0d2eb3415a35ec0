#pragma once

#include "devices/FamilyDescriptor.h"
#include "devices/eeprom/spiBase.h"

namespace tormix {

// The "spi8" family: SPI EEPROMs with a one-byte address whose ninth address bit travels in
// bit 3 of the instruction (25C010/020/040, ST95010/020/040).
class TSPI8Frame : public TSpiBaseFrame {
 public:
  explicit TSPI8Frame(Session& session) : TSpiBaseFrame(session) {}

  // READ or WRITE for an address: bit 8 of the address in bit 3.
  static std::uint8_t Instruction(std::uint8_t instruction, std::uint32_t address) {
    return static_cast<std::uint8_t>(instruction | ((address & 0x100) ? 0x08 : 0));
  }

 protected:
  SpiPacing Pacing() const override;
  void SendInstructionAndAddress(const SpiBus& bus, std::uint8_t instruction, const TE2Info& row,
                                 std::uint32_t address) override;
};

extern const FamilyDescriptor kSpi8Family;

}  // namespace tormix
