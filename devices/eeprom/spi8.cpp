/*
 * Supplies the wait pattern and address format with which the shared SPI transfer code serves
 * parts with nine-bit addresses.
 */
#include "devices/eeprom/spi8.h"

#include "devices/eeprom/e2BasePanel.h"

namespace tormix {

SpiPacing TSPI8Frame::Pacing() const {
  // No wait at the CS edges; each bit ends with two.
  return {.afterDeselect = 0, .afterSelect = 0, .beforeClock = 0, .afterBit = 2};
}

void TSPI8Frame::SendInstructionAndAddress(const SpiBus& bus, std::uint8_t instruction, const TE2Info&,
                                           std::uint32_t address) {
  // READ (0x03) at address 0x1A5 goes out as 0x0B, then 0xA5.
  bus.Send(session_, Instruction(instruction, address), 8);
  bus.Send(session_, address & 0xFF, 8);
}

const FamilyDescriptor kSpi8Family{"spi8", "TSPI8Frame", &MakeModule<TSPI8Frame>,
                                   &BindPanelOf<TSPI8Frame, TE2BaseFrame, &BindE2BasePanel>};

}  // namespace tormix
