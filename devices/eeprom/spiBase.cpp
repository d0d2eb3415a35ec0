/*
 * Carries out reads, writes, write enables and status register access for SPI EEPROMs, leaving the
 * address format and wait pattern to the derived classes. Connect fills the session's shared
 * SpiBus with pin routines and pacing, and Transfer drives the part through them, so Connect comes
 * first. It also rearms a check that the next write enable makes once, to show that a part is
 * really answering.
 */
#include "devices/eeprom/spiBase.h"

#include "devices/motorola/serprog.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"

namespace tormix {

namespace {
constexpr std::uint8_t kWrsr = 0x01;
constexpr std::uint8_t kWrite = 0x02;
constexpr std::uint8_t kRead = 0x03;
constexpr std::uint8_t kRdsr = 0x05;
constexpr std::uint8_t kWren = 0x06;
constexpr std::uint32_t kWip = 0x01;
constexpr std::uint32_t kWel = 0x02;
}  // namespace

// The status register controls are shown because Transfer serves ReadStatus and WriteStatus; it
// has no erase command, so that button is hidden.
TSpiBaseFrame::TSpiBaseFrame(Session& session) : TE2BaseFrame(session) {
  for (const char* control : {"RegisterLabel", "RegisterEdit", "ReadStatusBtn", "WriteStatusBtn"}) {
    Panel.SetVisible(control, true);
  }
  Panel.SetVisible("EraseBtn", false);
}

bool TSpiBaseFrame::Connect() {
  const bool connected =
      session_.portSettings.TormixSerialProgrammer ? ConnectSerialProgrammer() : ConnectAdapter();
  // Set on every connect because the bus object is shared, and another family may have left its
  // own pacing there.
  SpiBus::Of(session_).Pacing = Pacing();
  enableChecked_ = false;
  return connected;
}

bool TSpiBaseFrame::ConnectAdapter() {
  if (!RequirePrinterPort(session_)) return false;
  SpiBus& bus = SpiBus::Of(session_);
  bus.SpiCsLow = SetOutput3;
  bus.SpiCsHigh = ClearOutput3;
  bus.SckLow = SetOutput5;
  bus.SckHigh = ClearOutput5;
  bus.SiLow = SetOutput4;
  bus.SiHigh = ClearOutput4;
  bus.SoRead = ReadInput3Inverted;
  // Output3..5 set: written at once, so that the supply comes up with these lines rather
  // than with another family's.
  WriteOutputs(session_, 0x1C);
  return true;
}

// The programmer carries the adapter's lines: CS on a break of TxD, SCK on RTS, SI on DTR
// and SO back on CTS. The parts have no fixed configuration line, so no line command
// follows the find.
bool TSpiBaseFrame::ConnectSerialProgrammer() {
  const SerialProgrammerLines& serial = SerialProgrammerLineMap();
  SpiBus& bus = SpiBus::Of(session_);
  bus.SpiCsLow = serial.SetOutput3;
  bus.SpiCsHigh = serial.ClearOutput3;
  bus.SckLow = serial.SetOutput5;
  bus.SckHigh = serial.ClearOutput5;
  bus.SiLow = serial.SetOutput4;
  bus.SiHigh = serial.ClearOutput4;
  bus.SoRead = serial.ReadDataInput;
  return SerProgFind(session_);
}

bool TSpiBaseFrame::ProgramDevice() { return ProgramLocations(std::nullopt, 0, E2Command::EnableWrite); }

bool TSpiBaseFrame::EnableTaken(const SpiBus& bus) {
  bus.Select(session_);
  bus.Send(session_, kRdsr, 8);
  const std::uint32_t status = bus.Receive(session_, 8);
  bus.Deselect(session_);
  // WEL must be set and WIP clear. Status 0x02 passes; 0x00 and 0xFF, as read from a line stuck at
  // either level, both fail, and so does 0x03 from a busy part.
  return (status & (kWel | kWip)) == kWel;
}

bool TSpiBaseFrame::Transfer(E2Command command, std::uint16_t& word, DeviceRow row, std::uint32_t address) {
  switch (command) {
    case E2Command::Read:
    case E2Command::Write:
    case E2Command::EnableWrite:
    case E2Command::ReadStatus:
    case E2Command::WriteStatus: break;
    // Commands these parts lack count as done, and CS is never touched.
    default: return true;
  }
  const TE2Info& info = DeviceInfo(row);
  const std::uint32_t delay = session_.portSettings.Delay;
  SpiBus& bus = SpiBus::Of(session_);
  bus.BitWait = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.ClockDelay));
  const std::uint64_t writeWait = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.WriteWait));
  RealtimePriorityScope realtime(session_);

  // Each branch below must end with CS high again: Read and EnableWrite see to it themselves,
  // since they return early, and the others share the deselect after the switch.
  bus.Select(session_);
  switch (command) {
    case E2Command::Read:
      SendInstructionAndAddress(bus, kRead, info, address);
      word = static_cast<std::uint16_t>(bus.Receive(session_, info.WordBits));
      bus.Deselect(session_);
      return true;
    case E2Command::Write:
      SendInstructionAndAddress(bus, kWrite, info, address);
      bus.Send(session_, word, info.WordBits);
      break;
    case E2Command::EnableWrite:
      bus.Send(session_, kWren, 8);
      // The part sets its write-enable latch when CS rises after the eight bits, so this must come
      // before the status is read.
      bus.Deselect(session_);
      // Only the first enable after a Connect pays for the extra status read.
      if (enableChecked_) return true;
      enableChecked_ = true;
      return EnableTaken(bus);
    case E2Command::ReadStatus:
      bus.Send(session_, kRdsr, 8);
      word = static_cast<std::uint16_t>(bus.Receive(session_, 8));
      break;
    default:
      bus.Send(session_, kWrsr, 8);
      bus.Send(session_, word & 0xFFu, 8);
      break;
  }
  bus.Deselect(session_);
  // A write starts inside the part when CS rises, so the wait follows the deselect. ReadStatus
  // passes through here too and waits just as long.
  ClockLoops(session_, writeWait);
  return true;
}

}  // namespace tormix
