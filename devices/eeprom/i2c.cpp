/*
 * Reads and writes serial EEPROMs one byte at a time over two bit-banged lines. Connecting stores
 * the pin routines of the printer-port adapter or the serial programmer in the session's shared
 * I2cBus, and Transfer then drives whatever routines it finds there, so Connect has to succeed
 * first. Emulation turns the roles round: the session answers as the memory, and the logged
 * traffic is returned as text lines.
 */
#include "devices/eeprom/i2c.h"

#include "devices/eeprom/I2cBus.h"
#include "devices/eeprom/e2BasePanel.h"
#include "devices/motorola/serprog.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "devices/eeprom/E2Row.h"
#include "devices/eeprom/I2cEmulator.h"
#include "analyser/MonitorLists.h"

namespace tormix {

// Transfer carries out only Read and Write, so there is no erase for the button to start.
TI2CFrame::TI2CFrame(Session& session) : TE2BaseFrame(session) { Panel.SetVisible("EraseBtn", false); }

std::uint8_t TI2CFrame::ControlByte(std::uint32_t address) {
  // Address 0x3A5 gives 3 * 2 = 6 and so 0xA6; its low byte 0xA5 travels separately. Bit 0 stays
  // 0, which means write. Addresses must stay below 0x800: from there on the shifted bits reach
  // the 1010 type code.
  return static_cast<std::uint8_t>((0xA0 | ((address >> 8) * 2)) & 0xFF);
}

bool TI2CFrame::Connect() {
  return session_.portSettings.TormixSerialProgrammer ? ConnectSerialProgrammer() : ConnectAdapter();
}

bool TI2CFrame::ConnectAdapter() {
  if (!RequirePrinterPort(session_)) return false;
  I2cBus& lines = I2cBus::Of(session_);
  // A set output pulls its line low, so the Low operations take the Set routines.
  lines.SclLow = SetOutput5;
  lines.SclHigh = ClearOutput5;
  lines.SdaLow = SetOutput4;
  lines.SdaHigh = ClearOutput4;
  lines.SdaRead = ReadInput2Inverted;
  // Bits 6 and 7 of the data register go to the adapter set; pin 7 (Output1) is released
  // on the parts that need it open and driven on the others. Either call writes the
  // whole shadow, so the data register becomes C0 or C1.
  session_.OutputShadow.store(0xC0, std::memory_order_relaxed);
  if (I2cOf(Row()).pin7Open == 1) {
    ClearOutput1(session_);
  } else {
    SetOutput1(session_);
  }
  return true;
}

// The programmer carries the adapter's lines: SCL on RTS, SDA on DTR and back on CTS, pin 7
// by its line commands.
bool TI2CFrame::ConnectSerialProgrammer() {
  const SerialProgrammerLines& serial = SerialProgrammerLineMap();
  I2cBus& lines = I2cBus::Of(session_);
  lines.SclLow = serial.SetOutput5;
  lines.SclHigh = serial.ClearOutput5;
  lines.SdaLow = serial.SetOutput4;
  lines.SdaHigh = serial.ClearOutput4;
  lines.SdaRead = serial.ReadDataInput;
  // Pin 7 is switched by commands over the link, so the port must be open and the programmer found
  // before them.
  if (!SerProgFind(session_)) return false;
  if (I2cOf(Row()).pin7Open == 1) {
    serial.ClearOutput1(session_);
  } else {
    serial.SetOutput1(session_);
  }
  return true;
}

bool TI2CFrame::ProgramDevice() { return ProgramLocations(E2Command::Read, FirstLocation()); }

bool TI2CFrame::Transfer(E2Command command, std::uint16_t& word, DeviceRow row, std::uint32_t address) {
  // Other commands count as done without touching the bus.
  if (command != E2Command::Read && command != E2Command::Write) return true;
  const TE2Info& info = DeviceInfo(row);
  const std::uint32_t delay = session_.portSettings.Delay;
  I2cBus& bus = I2cBus::Of(session_);
  // The bus is shared by the session, so its bit wait is set again from this row on each transfer.
  bus.BitWait = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.ClockDelay));
  const std::uint64_t writeWait = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.WriteWait));
  RealtimePriorityScope realtime(session_);

  const std::uint8_t control = ControlByte(address);
  const auto low = static_cast<std::uint8_t>(address & 0xFF);
  // Ends a refused transaction with a stop, so the bus is not left in the middle of a transfer.
  auto fail = [&] {
    bus.Stop(session_);
    return false;
  };
  bus.Start(session_);
  if (!bus.Send(session_, control) || !bus.Send(session_, low)) return fail();
  if (command == E2Command::Read) {
    // A second start without a stop keeps the address just sent; bit 0 then turns the direction
    // round, as 0xA6 becoming 0xA7.
    bus.Start(session_);
    if (!bus.Send(session_, static_cast<std::uint8_t>(control | 1))) return fail();
    word = bus.Receive(session_);
    bus.Stop(session_);
    return true;
  }
  if (!bus.Send(session_, static_cast<std::uint8_t>(word & 0xFF))) return fail();
  bus.Stop(session_);
  // The stop starts the part's internal write. The full wait is spent here without polling, and
  // the data is not read back.
  ClockLoops(session_, writeWait);
  return true;
}

bool TI2CFrame::EmulateI2C(DeviceRow row, ItemLog& log) {
  return RunEmulation(row, log, [&](EmulatedMemory& memory) { I2cEmulator(session_, memory, log).Run(); });
}

bool TI2CFrame::ExecuteEmulation(DeviceRow row, std::vector<std::string>& lines) {
  ItemLog log;
  if (!EmulateI2C(row, log)) return false;
  for (std::string& line : I2cList(log).Lines) lines.push_back(std::move(line));
  return true;
}

const FamilyDescriptor kI2cFamily{"i2cn", "TI2CFrame", &MakeModule<TI2CFrame>,
                                  &BindPanelOf<TI2CFrame, TE2BaseFrame, &BindE2BasePanel>};

}  // namespace tormix
