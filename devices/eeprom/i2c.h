#pragma once

#include <cstdint>

#include "devices/FamilyDescriptor.h"
#include "devices/eeprom/e2Base.h"

namespace tormix {

// The "i2cn" family: I2C EEPROMs with one address byte and up to three block bits in the
// device-address byte (24C01 .. 24C16 and their kin), bit-banged one byte per transfer:
// random read and byte write, each edge followed by the row's clock delay, each write by
// the row's full write wait.
class TI2CFrame : public TE2BaseFrame {
 public:
  explicit TI2CFrame(Session& session);

  bool Transfer(E2Command command, std::uint16_t& word, DeviceRow row, std::uint32_t address) override;
  // Fills the I2C bus's lines from the printer-port adapter, or in serial-programmer mode
  // from the programmer's lines once it is found; false when the one in use is missing.
  bool Connect() override;
  // As the base, except that the one preliminary command is a read of the first location.
  bool ProgramDevice() override;
  // The Emulator page's entry: the adapter plays `row` as an I2C EEPROM.
  bool SupportsEmulation() const override { return true; }
  // The adapter plays `row` on a target's bus until the Stop Button, the traffic in `log`.
  bool EmulateI2C(DeviceRow row, ItemLog& log);

  // The device-address byte for an address: 1010, the address bits 8..10 as block bits,
  // device pins A2..A0 taken as 0.
  static std::uint8_t ControlByte(std::uint32_t address);

 protected:
  bool ExecuteEmulation(DeviceRow row, std::vector<std::string>& lines) override;

 private:
  bool ConnectAdapter();
  bool ConnectSerialProgrammer();
};

// The family's entry in the programmer: the serial-EEPROM panel serves it.
extern const FamilyDescriptor kI2cFamily;

}  // namespace tormix
