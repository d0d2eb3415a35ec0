#pragma once

#include <cstdint>

#include "devices/FamilyDescriptor.h"
#include "devices/eeprom/e2Base.h"

namespace tormix {

class MicrowireBus;

// The "miwi" family: 93C06 .. 93C86 Microwire EEPROMs in 8-bit and 16-bit organisation,
// bit-banged one location per transfer with the part's own instructions (READ, WRITE,
// EWEN, EWDS, ERASE, ERAL). Each edge is followed by the row's clock delay, each write and
// erase by the row's full write wait. Parts that answer on DO are held to it: a read whose
// dummy 0 does not come, or a write or erase that shows no BUSY when it should have begun
// or no READY after the write wait, fails the transfer.
class TMicrowireFrame : public TE2BaseFrame {
 public:
  explicit TMicrowireFrame(Session& session) : TE2BaseFrame(session) {}

  bool Transfer(E2Command command, std::uint16_t& word, DeviceRow row, std::uint32_t address) override;
  // Fills the Microwire bus's lines from the printer-port adapter, or in serial-programmer
  // mode from the programmer's lines once it is found, and sets ORG for the row's
  // organisation; false when the one in use is missing.
  bool Connect() override;
  // The Emulator page's entry: the adapter plays `row` as a Microwire EEPROM.
  bool SupportsEmulation() const override { return true; }
  // The adapter plays `row` on a target's bus until the Stop Button, the traffic in `log`.
  bool EmulateMicrowire(DeviceRow row, ItemLog& log);

 protected:
  bool ExecuteEmulation(DeviceRow row, std::vector<std::string>& lines) override;

 private:
  bool ConnectAdapter();
  bool ConnectSerialProgrammer();
  // After a programming instruction: deselect, then the write wait `waits` times, with the
  // looks at BUSY and READY where the part gives them.
  bool FinishCycle(const MicrowireBus& bus, bool answers, std::uint64_t writeWait, int waits);
};

// The family's entry in the programmer: the serial-EEPROM panel serves it.
extern const FamilyDescriptor kMicrowireFamily;

}  // namespace tormix
