#include "devices/eeprom/microwire.h"

#include "devices/eeprom/E2Row.h"
#include "devices/eeprom/MicrowireEmulator.h"
#include "analyser/MonitorLists.h"
#include "devices/eeprom/MicrowireBus.h"
#include "devices/eeprom/e2BasePanel.h"
#include "devices/motorola/serprog.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"

namespace tormix {

namespace {
constexpr std::uint32_t kRead = 0b10;
constexpr std::uint32_t kWrite = 0b01;
constexpr std::uint32_t kErase = 0b11;
// After opcode 00, the two address bits that follow say which instruction it is.
constexpr std::uint32_t kSpecial = 0b00;
constexpr std::uint32_t kEnable = 0b11;
constexpr std::uint32_t kDisable = 0b00;
constexpr std::uint32_t kEraseAll = 0b10;
constexpr std::uint64_t kSettleMicroseconds = 2;
}  // namespace

bool TMicrowireFrame::Connect() {
  return session_.portSettings.TormixSerialProgrammer ? ConnectSerialProgrammer() : ConnectAdapter();
}

bool TMicrowireFrame::ConnectAdapter() {
  if (!RequirePrinterPort(session_)) return false;
  MicrowireBus& bus = MicrowireBus::Of(session_);
  bus.CsLow = SetOutput3;
  bus.CsHigh = ClearOutput3;
  bus.SkLow = SetOutput5;
  bus.SkHigh = ClearOutput5;
  bus.DiLow = SetOutput4;
  bus.DiHigh = ClearOutput4;
  bus.DoRead = ReadInput3Inverted;
  // CS, DI and SK low; ORG (Output2) released for 16-bit words, pulled low for bytes.
  // Written at once, so that the supply comes up with these lines rather than with
  // another family's.
  WriteOutputs(session_, MicrowireOf(Row()).wordOrganised() ? 0x1C : 0x1E);
  return true;
}

// The programmer carries the adapter's lines: CS on a break of TxD, SK on RTS, DI on DTR
// and DO back on CTS, ORG by its line commands.
bool TMicrowireFrame::ConnectSerialProgrammer() {
  const SerialProgrammerLines& serial = SerialProgrammerLineMap();
  MicrowireBus& bus = MicrowireBus::Of(session_);
  bus.CsLow = serial.SetOutput3;
  bus.CsHigh = serial.ClearOutput3;
  bus.SkLow = serial.SetOutput5;
  bus.SkHigh = serial.ClearOutput5;
  bus.DiLow = serial.SetOutput4;
  bus.DiHigh = serial.ClearOutput4;
  bus.DoRead = serial.ReadDataInput;
  if (!SerProgFind(session_)) return false;
  if (MicrowireOf(Row()).wordOrganised()) {
    serial.ClearOutput2(session_);
  } else {
    serial.SetOutput2(session_);
  }
  return true;
}

bool TMicrowireFrame::FinishCycle(const MicrowireBus& bus, bool answers, std::uint64_t writeWait, int waits) {
  bus.Deselect(session_);
  // A part that answers shows BUSY as soon as CS is high again: a cycle that did not begin
  // (no chip, a write the part refused) shows none.
  const bool began = !answers || !bus.LookWhileSelected(session_);
  for (int i = 0; i < waits; ++i) ClockLoops(session_, writeWait);
  const bool ready = !answers || bus.LookWhileSelected(session_);
  return began && ready;
}

bool TMicrowireFrame::Transfer(E2Command command, std::uint16_t& word, DeviceRow row, std::uint32_t address) {
  switch (command) {
    case E2Command::Read:
    case E2Command::Write:
    case E2Command::EnableWrite:
    case E2Command::DisableWrite:
    case E2Command::Clear:
    case E2Command::EraseAll: break;
    default: return true;
  }
  const TE2Info& info = DeviceInfo(row);
  const std::uint32_t delay = session_.portSettings.Delay;
  MicrowireBus& bus = MicrowireBus::Of(session_);
  bus.BitWait = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.ClockDelay));
  bus.SettleWait = MicrosecondsToLoops(delay, kSettleMicroseconds);
  const std::uint64_t writeWait = MicrosecondsToLoops(delay, static_cast<std::uint64_t>(info.WriteWait));
  const MicrowireParams part = MicrowireOf(info);
  const int addressBits = part.addressBits;
  const int dataBits = part.dataBits;
  const bool answers = part.answers;
  RealtimePriorityScope realtime(session_);

  auto special = [&](std::uint32_t which) {
    bus.Send(session_, kSpecial, 2);
    bus.Send(session_, which, 2);
    bus.Send(session_, 0, addressBits - 2);
  };
  bus.Start(session_);
  switch (command) {
    case E2Command::Read: {
      bus.Send(session_, kRead, 2);
      bus.Send(session_, address, addressBits);
      const bool dummyZero = !bus.DoRead(session_);
      word = static_cast<std::uint16_t>(bus.Receive(session_, dataBits));
      bus.Deselect(session_);
      bus.ClockPulse(session_);
      return dummyZero || !answers;
    }
    case E2Command::Write:
      bus.Send(session_, kWrite, 2);
      bus.Send(session_, address, addressBits);
      bus.Send(session_, word, dataBits);
      return FinishCycle(bus, answers, writeWait, 1);
    case E2Command::Clear:
      bus.Send(session_, kErase, 2);
      bus.Send(session_, address, addressBits);
      bus.Receive(session_, dataBits);
      return FinishCycle(bus, answers, writeWait, 1);
    case E2Command::EraseAll:
      special(kEraseAll);
      return FinishCycle(bus, answers, writeWait, 2);
    default:
      // EWEN and EWDS take no cycle and give no answer.
      special(command == E2Command::EnableWrite ? kEnable : kDisable);
      bus.Deselect(session_);
      ClockLoops(session_, writeWait);
      return true;
  }
}

bool TMicrowireFrame::EmulateMicrowire(DeviceRow row, ItemLog& log) {
  const MicrowireParams part = MicrowireOf(DeviceInfo(row));
  return RunEmulation(row, log, [&](EmulatedMemory& memory) {
    MicrowireEmulator(session_, memory, part.addressBits, part.dataBits, log).Run();
  });
}

bool TMicrowireFrame::ExecuteEmulation(DeviceRow row, std::vector<std::string>& lines) {
  ItemLog log;
  if (!EmulateMicrowire(row, log)) return false;
  for (std::string& line : MicrowireList(log).Lines) lines.push_back(std::move(line));
  return true;
}

const FamilyDescriptor kMicrowireFamily{"miwi", "TMicrowireFrame", &MakeModule<TMicrowireFrame>,
                                        &BindPanelOf<TMicrowireFrame, TE2BaseFrame, &BindE2BasePanel>};

}  // namespace tormix
