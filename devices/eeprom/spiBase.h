#pragma once

#include <cstdint>

#include "devices/eeprom/SpiBus.h"
#include "devices/eeprom/e2Base.h"

namespace tormix {

// What the SPI EEPROM families ("spis", "spi8") have in common: READ, WRITE, WREN, RDSR
// and WRSR one location per transfer in SPI mode 0, the status register on the panel,
// no "Erase All", and a Program that sends WREN before every WRITE, since the part resets
// its write-enable latch after each. The families differ in how the address travels and in
// the rhythm of their waits. Every write waits the row's full write time; the first WREN
// of an operation is checked with RDSR (WEL set, WIP clear), so a missing or stuck chip
// fails there instead of being programmed in silence.
class TSpiBaseFrame : public TE2BaseFrame {
 public:
  explicit TSpiBaseFrame(Session& session);

  bool Transfer(E2Command command, std::uint16_t& word, DeviceRow row, std::uint32_t address) override;
  // Fills the SPI bus's lines from the printer-port adapter, or in serial-programmer mode
  // from the programmer's lines once it is found; false when the one in use is missing.
  bool Connect() override;
  bool ProgramDevice() override;

 protected:
  virtual SpiPacing Pacing() const = 0;
  // READ (0x03) or WRITE (0x02) and the address, as the family's parts take them.
  virtual void SendInstructionAndAddress(const SpiBus& bus, std::uint8_t instruction, const TE2Info& row,
                                         std::uint32_t address) = 0;

 private:
  bool ConnectAdapter();
  bool ConnectSerialProgrammer();
  bool EnableTaken(const SpiBus& bus);

  bool enableChecked_ = false;  // since the last Connect
};

}  // namespace tormix
