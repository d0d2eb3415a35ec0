#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "session/status/StatusTexts.h"
#include "analyser/ItemLog.h"
#include "devices/EmulatedMemory.h"
#include "devices/FamilyFrame.h"

namespace tormix {

// The device-access commands the operations send through Transfer, by their letters.
enum class E2Command : char {
  Read = 'R',         // read the location (out: the value; 8-bit devices: the low byte)
  Write = 'W',        // write the location (in: the value)
  EnableWrite = 'E',  // before a series of writes or an erase
  DisableWrite = 'D', // protect the device from writes again
  Clear = 'C',        // clear the location before it is written
  EraseAll = 'A',     // erase the whole device
  ReadStatus = 'S',   // read the status register (out: the value)
  WriteStatus = 'T',  // write the status register (in: the value)
};

// The base of every serial-EEPROM module: the address range, the operation buttons and the
// operations Read, Program, Verify, Blank Check, Erase All and the status register, all on
// top of one device access, Transfer, that each family implements with its bus protocol.
//
// Transfer's commands (E2Command): a family implements the ones its devices have; a
// command it does not have does nothing and succeeds.
//
// 16-bit devices keep word w at image offsets 2w (high byte) and 2w + 1 (low byte); the
// range stays in image offsets and is halved for word addresses.
class TE2BaseFrame : public TFamilyFrame {
 public:
  explicit TE2BaseFrame(Session& session);

  // The family's virtual operations, in their slot order.
  virtual bool Transfer(E2Command command, std::uint16_t& word, DeviceRow row, std::uint32_t address);
  virtual bool ReadStatus();
  virtual bool WriteStatus();
  virtual bool BlankCheck();
  virtual bool ProgramDevice();
  virtual bool ReadDevice();
  virtual bool VerifyDevice();
  virtual bool EraseDevice();
  virtual bool Connect();
  virtual bool Disconnect();
  virtual bool ClearProtection();

  void SetDevice(DeviceRow row) override;
  // Read, Program, Verify and Blank Check always; Erase All where the row has it; the
  // register operations where the family shows their buttons.
  bool Supports(DeviceOperation operation) const override;

  // Handlers of the panel's controls.
  void ReadBtnClick() { Perform(DeviceOperation::Read); }
  void ProgramBtnClick() { Perform(DeviceOperation::Program); }
  void VerifyBtnClick() { Perform(DeviceOperation::Verify); }
  void BlankCheckBtnClick() { Perform(DeviceOperation::BlankCheck); }
  void EraseBtnClick() { Perform(DeviceOperation::Erase); }
  void ReadStatusBtnClick() { Perform(DeviceOperation::ReadRegister); }
  void WriteStatusBtnClick() { Perform(DeviceOperation::WriteRegister); }
  void ClearProtectBtnClick() { Perform(DeviceOperation::ClearProtection); }
  // The user typed in the range fields: a value that is no hexadecimal number or lies
  // outside the device is refused with a beep and the field shows the range again.
  void StartEditChange(const std::string& text);
  void EndEditChange(const std::string& text);
  void RegisterEditChange(const std::string& text) { Panel.SetText("RegisterEdit", text); }

 protected:
  bool Execute(DeviceOperation operation) override;

  const TE2Info& Row() const { return DeviceInfo(DeviceIndex); }
  bool WordDevice() const { return Row().WordBits == 16; }
  // The image's value at a device location, as Program and Verify compare it.
  std::uint16_t ImageValue(std::uint32_t location) const;
  void StoreValue(std::uint32_t location, std::uint16_t word);
  std::uint32_t ImageOffset(std::uint32_t location) const { return WordDevice() ? 2 * location : location; }

  // What a loop tells the frame when it ends.
  struct Outcome {
    bool success = true;        // of the last transfer
    std::uint32_t errors = 0;   // differences or non-blank locations
  };
  // The common frame: Connect, supply on, the status window, the loop, and then — however
  // the loop ends — the result, Disconnect, supply off and normal priority. Returns the
  // loop's verdict, or false when Connect refused or another operation holds the hardware.
  // How an operation treats the break flag: the location loops clear it and report a
  // break; the register operations clear it but report as not cancelled; Erase All
  // leaves it alone and reports as not cancelled, so an earlier break does not show up
  // as " User Break" on an erase that ran.
  enum class BreakRule { Cancellable, ClearedNotReported, Untouched };
  bool RunOperation(OperationCode code, std::uint32_t first, std::uint32_t last, BreakRule breakRule,
                    const std::function<bool(Outcome&)>& loop);
  // Runs `body` for the locations first..last (at least the first), with a status step
  // and the event pump after each; stops on a break or when `body` returns false.
  void ForEachLocation(std::uint32_t first, std::uint32_t last, const std::function<bool(std::uint32_t)>& body);
  // Program's loop over the range: the preliminary command once, if there is one (the base
  // sends "E" at 0), then for every location `beforeWrite` and the write, each with the
  // location's value. A location whose command before the write fails is not written, and
  // ends the loop as a failed write does.
  bool ProgramLocations(std::optional<E2Command> preliminary, std::uint32_t preliminaryAddress,
                        E2Command beforeWrite = E2Command::Clear);
  // The emulation's frame for device `row`: the hardware claim, the printer port, the image
  // grown to the part and made read-only, supply on, the status window (" Emulating...",
  // "Push button to stop"), real-time priority (NT family) or interrupts off (9x), a fresh
  // item log; then `answer` on the emulated memory, off the user-interface thread when
  // there is one (which keeps pumping); and on every way out the image brought up to date
  // with what the target wrote, normal priority, the result, supply off.
  bool RunEmulation(DeviceRow row, ItemLog& log, const std::function<void(EmulatedMemory&)>& answer);
  // The range of the locations as word or byte addresses.
  std::uint32_t FirstLocation() const;
  std::uint32_t LastLocation() const;
};

}  // namespace tormix
