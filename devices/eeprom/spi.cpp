#include "devices/eeprom/spi.h"

#include "devices/eeprom/E2Row.h"
#include "devices/eeprom/e2BasePanel.h"

namespace tormix {

SpiPacing TSPIFrame::Pacing() const {
  // A wait after each CS edge and between SI and the rising SCK.
  return {.afterDeselect = 1, .afterSelect = 1, .beforeClock = 1, .afterBit = 0};
}

void TSPIFrame::SendInstructionAndAddress(const SpiBus& bus, std::uint8_t instruction, const TE2Info& row,
                                          std::uint32_t address) {
  bus.Send(session_, instruction, 8);
  bus.Send(session_, address, 8 * SpiOf(row).addressBytes);
}

const FamilyDescriptor kSpiFamily{"spis", "TSPIFrame", &MakeModule<TSPIFrame>,
                                  &BindPanelOf<TSPIFrame, TE2BaseFrame, &BindE2BasePanel>};

}  // namespace tormix
