#pragma once

#include <cstdint>
#include <functional>

#include "session/status/StatusTexts.h"
#include "devices/FamilyFrame.h"

namespace tormix {

// The base of every serial-EEPROM module: the address range, the operation buttons and the
// operations Read, Program, Verify, Blank Check, Erase All and the status register, all on
// top of one device access, Transfer, that each family implements with its bus protocol.
//
// Transfer's command letters: "R" read the location, "W" write it, "E" enable writing,
// "C" clear the location before writing, "A" erase the whole device, "S" read the status
// register, "T" write it. A family implements the ones its devices have.
//
// 16-bit devices keep word w at image offsets 2w (high byte) and 2w + 1 (low byte); the
// range stays in image offsets and is halved for word addresses.
class TE2BaseFrame : public TFamilyFrame {
 public:
  explicit TE2BaseFrame(Session& session);

  // The family's virtual operations, in their slot order.
  virtual bool Transfer(char command, std::uint16_t& word, DeviceRow row, std::uint32_t address);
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

  // Handlers of the panel's controls.
  void ReadBtnClick() { ReadDevice(); }
  void ProgramBtnClick() { ProgramDevice(); }
  void VerifyBtnClick() { VerifyDevice(); }
  void BlankCheckBtnClick() { BlankCheck(); }
  void EraseBtnClick() { EraseDevice(); }
  void ReadStatusBtnClick() { ReadStatus(); }
  void WriteStatusBtnClick() { WriteStatus(); }
  void ClearProtectBtnClick() { ClearProtection(); }
  // The user typed in the range fields: a value that is no hexadecimal number or lies
  // outside the device is refused with a beep and the field shows the range again.
  void StartEditChange(const std::string& text);
  void EndEditChange(const std::string& text);
  void RegisterEditChange(const std::string& text) { Panel.SetText("RegisterEdit", text); }

 protected:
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
  bool RunOperation(OperationCode code, std::uint32_t first, std::uint32_t last, bool clearBreak,
                    const std::function<bool(Outcome&)>& loop);
  // Runs `body` for the locations first..last (at least the first), with a status step
  // and the event pump after each; stops on a break or when `body` returns false.
  void ForEachLocation(std::uint32_t first, std::uint32_t last, const std::function<bool(std::uint32_t)>& body);
  // Program's loop over the range, after one preliminary command (the base sends "E" at 0).
  bool ProgramLocations(char preliminary, std::uint32_t preliminaryAddress);
  // The range of the locations as word or byte addresses.
  std::uint32_t FirstLocation() const;
  std::uint32_t LastLocation() const;
};

}  // namespace tormix
