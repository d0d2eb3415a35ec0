/*
 * Runs the operations of a serial EEPROM over its address range or the whole part. An operation
 * such as ReadDevice hands a loop to RunOperation, which claims the hardware, connects, powers the
 * part and opens the status window; OperationEnd undoes this on the way out. Loops over the range
 * use ForEachLocation, reach the chip through the virtual Transfer, and use ImageValue and
 * StoreValue to get from a device location to the hex image. The Outcome a loop fills goes to the
 * status window, while its return value becomes the operation's result.
 */
#include "devices/eeprom/e2Base.h"

#include <optional>

#include "session/Format.h"
#include "session/HardwareBusy.h"
#include "ports/ComPort.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "devices/eeprom/E2Row.h"

namespace tormix {

namespace {

// Ends an operation on every path out of it, a thrown fault included: a later fault of
// the tear-down itself must not hide the one that ended the operation.
class OperationEnd {
 public:
  OperationEnd(Session& session, TE2BaseFrame& frame, bool cancellable)
      : session_(session), frame_(frame), cancellable_(cancellable) {}
  // The result is shown first, then the lines are released while the supply is still on, and the
  // supply goes off after that. StatusFinish is skipped until Opened has been called, so a PowerOn
  // or StatusBegin that throws does not finish a status window that was not begun.
  ~OperationEnd() {
    try {
      if (finish_) {
        session_.Status().StatusFinish(outcomeSuccess_, cancellable_ && session_.BreakFlag.IsSet(), errors_);
      }
      frame_.Disconnect();
      PowerOff(session_);
      SetNormalPriority(session_);
    } catch (...) {
    }
  }
  OperationEnd(const OperationEnd&) = delete;
  OperationEnd& operator=(const OperationEnd&) = delete;

  void Report(bool success, std::uint32_t errors) {
    outcomeSuccess_ = success;
    errors_ = errors;
  }
  void Opened() { finish_ = true; }

 private:
  Session& session_;
  TE2BaseFrame& frame_;
  bool cancellable_;
  bool finish_ = false;
  bool outcomeSuccess_ = false;
  std::uint32_t errors_ = 0;
};

}  // namespace

TE2BaseFrame::TE2BaseFrame(Session& session)
    : TFamilyFrame(session, session.NextComponentName("E2BaseFrame")) {
  Panel.Add("StartLabel", ControlKind::Label, "Start");
  Panel.Add("StartEdit", ControlKind::Edit, "0");
  Panel.Add("EndLabel", ControlKind::Label, "End");
  Panel.Add("EndEdit", ControlKind::Edit, "0");
  Panel.Add("ReadBtn", ControlKind::Button, "Read");
  Panel.Add("ProgramBtn", ControlKind::Button, "Program");
  Panel.Add("VerifyBtn", ControlKind::Button, "Verify");
  Panel.Add("BlankCheckBtn", ControlKind::Button, "Blank Check");
  Panel.Add("EraseBtn", ControlKind::Button, "Erase All");
  // These last five controls start hidden. Supports reads the visibility of the three buttons
  // among them, so a family that shows ReadStatusBtn also switches on the ReadRegister operation.
  Panel.Add("RegisterLabel", ControlKind::Label, "Status Register", false);
  Panel.Add("RegisterEdit", ControlKind::Edit, "00", false);
  Panel.Add("ReadStatusBtn", ControlKind::Button, "Read Stat. Register", false);
  Panel.Add("WriteStatusBtn", ControlKind::Button, "Write Stat. Register", false);
  Panel.Add("ClearProtectBtn", ControlKind::Button, "Clear Protect Register", false);
}

// Succeeds and leaves the word as it was, in line with the rule that a command a family lacks
// counts as done. ProgramLocations relies on that: a family without Clear still gets to its Write.
bool TE2BaseFrame::Transfer(E2Command, std::uint16_t&, DeviceRow, std::uint32_t) { return true; }
bool TE2BaseFrame::Connect() { return true; }
bool TE2BaseFrame::ClearProtection() { return true; }

bool TE2BaseFrame::Disconnect() {
  // In serial-programmer mode the lines ran over the serial port: close it and drop DTR.
  // On the printer-port adapter there is nothing to release.
  if (session_.portSettings.TormixSerialProgrammer) {
    CloseComPort(session_);
    DtrOff(session_);
  }
  return true;
}

void TE2BaseFrame::SetDevice(DeviceRow row) {
  DeviceIndex = row;
  BringToFront();
  StartAddress = 0;
  // The end address is inclusive: a part of 256 bytes gets the range 0 to 255. It counts image
  // bytes for 16-bit parts too.
  EndAddress = Row().Size - 1;
  Panel.SetText("StartEdit", "0");
  Panel.SetText("EndEdit", FormatHex(static_cast<std::uint32_t>(EndAddress)));
  if (HexEdit) {
    Panel.SetVisible("EraseBtn", Row().Has(E2Cap::EraseAll));
    HexEdit->SetLastAddress(EndAddress);
    HexEdit->RedrawData();
    HexEdit->SetModified(true);
  }
}

bool TE2BaseFrame::Supports(DeviceOperation operation) const {
  switch (operation) {
    case DeviceOperation::Read:
    case DeviceOperation::Program:
    case DeviceOperation::Verify:
    case DeviceOperation::BlankCheck: return true;
    case DeviceOperation::Erase: return Row().Has(E2Cap::EraseAll);
    // The register operations follow the panel rather than the device row, so hiding a button also
    // withdraws its operation.
    case DeviceOperation::ReadRegister: return Panel.Get("ReadStatusBtn").visible;
    case DeviceOperation::WriteRegister: return Panel.Get("WriteStatusBtn").visible;
    case DeviceOperation::ClearProtection: return Panel.Get("ClearProtectBtn").visible;
  }
  return false;
}

// The operations called here are virtual, so a family changes one by overriding it and leaves this
// dispatch alone.
bool TE2BaseFrame::Execute(DeviceOperation operation) {
  switch (operation) {
    case DeviceOperation::Read: return ReadDevice();
    case DeviceOperation::Program: return ProgramDevice();
    case DeviceOperation::Verify: return VerifyDevice();
    case DeviceOperation::BlankCheck: return BlankCheck();
    case DeviceOperation::Erase: return EraseDevice();
    case DeviceOperation::ReadRegister: return ReadStatus();
    case DeviceOperation::WriteRegister: return WriteStatus();
    case DeviceOperation::ClearProtection: return ClearProtection();
  }
  return false;
}

void TE2BaseFrame::StartEditChange(const std::string& text) {
  const auto value = ParseHex(text);
  // An unparsable text is caught before the value is dereferenced. SetRange is given the start
  // alone, with nullopt in place of the end. After a refusal the field is filled from StartAddress
  // again and selected, so that the next typing replaces it.
  if (!value || SetRange(static_cast<std::uint32_t>(*value), std::nullopt) != RangeError::None) {
    session_.Ui().Beep();
    Panel.SetText("StartEdit", FormatHex(static_cast<std::uint32_t>(StartAddress)));
    Panel.SelectAllText("StartEdit");
    return;
  }
  // An accepted text is put back as typed and not reformatted, so leading zeros do not vanish
  // under the user's hands.
  Panel.SetText("StartEdit", text);
}

void TE2BaseFrame::EndEditChange(const std::string& text) {
  const auto value = ParseHex(text);
  if (!value || SetRange(std::nullopt, static_cast<std::uint32_t>(*value)) != RangeError::None) {
    session_.Ui().Beep();
    Panel.SetText("EndEdit", FormatHex(static_cast<std::uint32_t>(EndAddress)));
    Panel.SelectAllText("EndEdit");
    return;
  }
  Panel.SetText("EndEdit", text);
}

// An odd offset rounds down to the word that contains it: on a 16-bit part, start 5 gives word 2,
// which covers offsets 4 and 5. Whole words are therefore transferred even when the range begins
// or ends inside one.
std::uint32_t TE2BaseFrame::FirstLocation() const {
  return static_cast<std::uint32_t>(WordDevice() ? StartAddress / 2 : StartAddress);
}

std::uint32_t TE2BaseFrame::LastLocation() const {
  return static_cast<std::uint32_t>(WordDevice() ? EndAddress / 2 : EndAddress);
}

std::uint16_t TE2BaseFrame::ImageValue(std::uint32_t location) const {
  if (!HexEdit) return 0;
  // GetByte gives 0 outside the image, so an image that shrank since the device was chosen
  // is never read past its end.
  if (!WordDevice()) return HexEdit->GetByte(static_cast<std::int32_t>(location));
  const auto offset = static_cast<std::int32_t>(2 * location);
  // High byte first: 0x12 at offset 6 and 0x34 at offset 7 make word 3 equal to 0x1234. StoreValue
  // must keep the same order, or a part read and then verified would differ.
  return static_cast<std::uint16_t>(HexEdit->GetByte(offset) << 8 | HexEdit->GetByte(offset + 1));
}

void TE2BaseFrame::StoreValue(std::uint32_t location, std::uint16_t word) {
  if (!HexEdit) return;
  if (!WordDevice()) {
    HexEdit->SetByte(static_cast<std::int32_t>(location), static_cast<std::uint8_t>(word & 0xFF));
    return;
  }
  const auto offset = static_cast<std::int32_t>(2 * location);
  HexEdit->SetByte(offset + 1, static_cast<std::uint8_t>(word & 0xFF));
  HexEdit->SetByte(offset, static_cast<std::uint8_t>(word >> 8));
}

// A busy claim or a Connect that is refused returns before OperationEnd exists, so nothing is torn
// down that was not set up. From there on every exit passes through its destructor. Since busy is
// declared before end, it is destroyed after it, and the hardware stays claimed until the supply
// is off.
bool TE2BaseFrame::RunOperation(OperationCode code, std::uint32_t first, std::uint32_t last, BreakRule breakRule,
                                const std::function<bool(Outcome&)>& loop) {
  HardwareBusyScope busy(session_);
  if (!busy.Claimed()) return false;
  if (!Connect()) return false;
  OperationEnd end(session_, *this, breakRule == BreakRule::Cancellable);
  PowerOn(session_);
  session_.Status().StatusBegin(code, Row().Name, first, last);
  end.Opened();
  // A break left over from an earlier operation would otherwise stop ForEachLocation after its
  // first location.
  if (breakRule != BreakRule::Untouched) session_.BreakFlag.Clear();
  Outcome outcome;
  end.Report(false, 0);  // what an exception out of the loop leaves behind
  // The verdict and the outcome may differ: a verify that finds differences reports a successful
  // last transfer with an error count, yet returns false.
  const bool verdict = loop(outcome);
  end.Report(outcome.success, outcome.errors);
  return verdict;
}

void TE2BaseFrame::ForEachLocation(std::uint32_t first, std::uint32_t last,
                                   const std::function<bool(std::uint32_t)>& body) {
  // The body runs before the end test, so a start above the end still does its one location.
  std::uint64_t location = first;
  do {
    const bool goOn = body(static_cast<std::uint32_t>(location));
    session_.Status().StatusStep(ImageOffset(static_cast<std::uint32_t>(location)));
    // The break flag is tested after the pump, so a break raised by an event handled here stops
    // the loop before the next location.
    session_.ProcessMessages();
    if (!goOn || session_.BreakFlag.IsSet()) return;
    // The counter is 64 bits wide: with last at 0xFFFFFFFF it moves on to 0x100000000 and ends the
    // loop, where a 32-bit one would wrap to 0 and start over.
    ++location;
  } while (location <= last);
}

bool TE2BaseFrame::ReadDevice() {
  const bool done = RunOperation(OperationCode::Reading, static_cast<std::uint32_t>(StartAddress),
                                 static_cast<std::uint32_t>(EndAddress), BreakRule::Cancellable, [&](Outcome& outcome) {
    ForEachLocation(FirstLocation(), LastLocation(), [&](std::uint32_t location) {
      std::uint16_t word = 0;
      outcome.success = Transfer(E2Command::Read, word, DeviceIndex, location);
      // A failed read leaves the image's old value in place and ends the loop; the locations read
      // before it keep their new values.
      if (outcome.success) StoreValue(location, word);
      return outcome.success;
    });
    return outcome.success && !session_.BreakFlag.IsSet();
  });
  // One redraw after the whole loop shows what was read, including the part that arrived before a
  // break or a failed transfer.
  if (HexEdit) HexEdit->RedrawData();
  return done;
}

bool TE2BaseFrame::ProgramDevice() { return ProgramLocations(E2Command::EnableWrite, 0); }

bool TE2BaseFrame::ProgramLocations(std::optional<E2Command> preliminary, std::uint32_t preliminaryAddress,
                                    E2Command beforeWrite) {
  return RunOperation(OperationCode::Programming, static_cast<std::uint32_t>(StartAddress),
                      static_cast<std::uint32_t>(EndAddress), BreakRule::Cancellable, [&](Outcome& outcome) {
    std::uint16_t word = 0;
    if (preliminary) Transfer(*preliminary, word, DeviceIndex, preliminaryAddress);
    ForEachLocation(FirstLocation(), LastLocation(), [&](std::uint32_t location) {
      word = ImageValue(location);
      // An erase that never finished or a write enable the device did not take would leave
      // the write to fail unseen: the location fails there.
      outcome.success = Transfer(beforeWrite, word, DeviceIndex, location) &&
                        Transfer(E2Command::Write, word, DeviceIndex, location);
      return outcome.success;
    });
    // A break makes the result false even though the last write succeeded, because the rest of the
    // range was not programmed.
    return outcome.success && !session_.BreakFlag.IsSet();
  });
}

bool TE2BaseFrame::VerifyDevice() {
  return RunOperation(OperationCode::Verifying, static_cast<std::uint32_t>(StartAddress),
                      static_cast<std::uint32_t>(EndAddress), BreakRule::Cancellable, [&](Outcome& outcome) {
    ForEachLocation(FirstLocation(), LastLocation(), [&](std::uint32_t location) {
      std::uint16_t word = 0;
      outcome.success = Transfer(E2Command::Read, word, DeviceIndex, location);
      if (!outcome.success) {
        ++outcome.errors;  // a location that could not be read is not known to match
        return false;
      }
      const std::uint16_t expected = ImageValue(location);
      // A difference is logged by image offset, so word 3 of a 16-bit part appears at 6, and the
      // loop goes on to collect the others. A failed read, in contrast, stops it above.
      if (word != expected) {
        session_.Messages().AddVerifyError(ImageOffset(location), expected, word);
        ++outcome.errors;
      }
      return true;
    });
    return outcome.success && outcome.errors == 0 && !session_.BreakFlag.IsSet();
  });
}

bool TE2BaseFrame::BlankCheck() {
  const std::uint32_t size = static_cast<std::uint32_t>(Row().Size);
  return RunOperation(OperationCode::BlankChecking, 0, size - 1, BreakRule::Cancellable, [&](Outcome& outcome) {
    const std::uint32_t last = WordDevice() ? static_cast<std::uint32_t>(EndAddress / 2) : size - 1;
    const std::uint16_t blank = WordDevice() ? 0xFFFF : 0xFF;
    ForEachLocation(0, last, [&](std::uint32_t location) {
      std::uint16_t word = 0;
      outcome.success = Transfer(E2Command::Read, word, DeviceIndex, location);
      if (!outcome.success || word != blank) ++outcome.errors;  // a failed read is not blank either
      // Going on after a non-blank location gives the full count. The outcome's success holds just
      // the last transfer, so the verdict rests on errors: one failed read followed by good ones
      // still makes it false.
      return true;
    });
    return outcome.errors == 0 && !session_.BreakFlag.IsSet();
  });
}

// One command covers the whole part, so the chosen start and end play no role and the status
// window shows 0 to size - 1. Without ForEachLocation there is no break test that could cut the
// erase short.
bool TE2BaseFrame::EraseDevice() {
  const std::uint32_t size = static_cast<std::uint32_t>(Row().Size);
  return RunOperation(OperationCode::Erasing, 0, size - 1, BreakRule::Untouched, [&](Outcome& outcome) {
    std::uint16_t word = 0;
    Transfer(E2Command::EnableWrite, word, DeviceIndex, 0);
    outcome.success = Transfer(E2Command::EraseAll, word, DeviceIndex, 0);
    return outcome.success;
  });
}

bool TE2BaseFrame::ReadStatus() {
  const std::uint32_t size = static_cast<std::uint32_t>(Row().Size);
  return RunOperation(OperationCode::ReadStatusRegister, 0, size - 1, BreakRule::ClearedNotReported, [&](Outcome& outcome) {
    std::uint16_t word = 0;
    outcome.success = Transfer(E2Command::ReadStatus, word, DeviceIndex, 0);
    // The register is one byte, so anything a family leaves in the upper half of the word is
    // masked off before display.
    Panel.SetText("RegisterEdit", FormatHex(word & 0xFF, 2));
    return outcome.success;
  });
}

bool TE2BaseFrame::WriteStatus() {
  const std::uint32_t size = static_cast<std::uint32_t>(Row().Size);
  return RunOperation(OperationCode::SaveStatusRegister, 0, size - 1, BreakRule::ClearedNotReported, [&](Outcome& outcome) {
    std::uint16_t word = 0;
    const bool enabled = Transfer(E2Command::EnableWrite, word, DeviceIndex, 0);
    const auto value = ParseHex(Panel.Get("RegisterEdit").text);
    // A value such as 1FF is refused here; the cast below would keep it whole and pass more than a
    // byte to the register write.
    if (!value || *value > 0xFF) {
      ShowWarning(session_.Ui(), "Wrong Register value");
      outcome.success = false;
      return false;
    }
    word = static_cast<std::uint16_t>(*value);
    // A write enable the device did not take makes the register write fail, even where the
    // write itself gives no sign.
    outcome.success = Transfer(E2Command::WriteStatus, word, DeviceIndex, 0) && enabled;
    return outcome.success;
  });
}

}  // namespace tormix
