#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/DeviceOperation.h"
#include "devices/PanelModel.h"
#include "session/Session.h"
#include "devices/e2device.h"
#include "editor/HexDocument.h"

namespace tormix {

// Why an operation or a script does not start: the adapter has one owner at a time.
inline constexpr char kAdapterBusyText[] =
    "The adapter is busy: another operation or a script is using it. Try again when it has finished.";

// What every family module offers the programmer panel and the other front ends: the
// document's image it works on, the device row and range it is set to, its panel,
// SetDevice, and the device operations.
class TFamilyFrame {
 public:
  TFamilyFrame(Session& session, std::string name) : Panel(std::move(name)), session_(session) {}
  virtual ~TFamilyFrame() = default;
  TFamilyFrame(const TFamilyFrame&) = delete;
  TFamilyFrame& operator=(const TFamilyFrame&) = delete;

  // Configures the module for `row` and brings its panel to the front.
  virtual void SetDevice(DeviceRow row) = 0;

  // Runs the operation on the chosen device; NotSupported (and nothing run) when the
  // device has no such operation, Failed with a warning when another activity holds the
  // adapter.
  OperationResult Perform(DeviceOperation operation) {
    if (!Supports(operation)) return OperationResult::NotSupported;
    if (!AdapterFree()) return OperationResult::Failed;
    const bool writesDevice = operation == DeviceOperation::Program || operation == DeviceOperation::Verify;
    // What is programmed or compared must be what the document shows: a shorter image
    // is grown (with zeros) to cover the range first.
    if (writesDevice && HexEdit && HexEdit->DataSize() <= EndAddress) HexEdit->SetLastAddress(EndAddress);
    const bool done = Execute(operation);
    // After a read the image no longer matches its file, and no earlier edit applies to it.
    if (operation == DeviceOperation::Read && HexEdit) {
      HexEdit->History().Reset();
      HexEdit->SetModified(true);
      HexEdit->RedrawData();
    }
    return done ? OperationResult::Done : OperationResult::Failed;
  }
  // Whether the chosen device has the operation. A module without operations (the group
  // page, the "File" row) has none.
  virtual bool Supports(DeviceOperation) const { return false; }

  // The EEPROM emulator: the adapter plays device `row` of this family on a target's bus,
  // the document's image as its cells, until the adapter's Stop Button; the traffic is
  // appended to `lines` as the family's monitor lists it. NotSupported (nothing run) for a
  // family that cannot play its parts, Failed with a warning when another activity holds
  // the adapter.
  OperationResult Emulate(DeviceRow row, std::vector<std::string>& lines) {
    if (!SupportsEmulation()) return OperationResult::NotSupported;
    if (!AdapterFree()) return OperationResult::Failed;
    return ExecuteEmulation(row, lines) ? OperationResult::Done : OperationResult::Failed;
  }
  virtual bool SupportsEmulation() const { return false; }

  // The range the operations work on, as the Start and End fields take it: the end must
  // lie inside the device, the start at or below the end. Either may be left as it is;
  // the end is applied first. A refused value leaves the range unchanged.
  RangeError SetRange(std::optional<std::uint32_t> start, std::optional<std::uint32_t> end) {
    if (end && *end >= RangeSize()) return RangeError::EndOutsideDevice;
    if (start && *start > static_cast<std::uint32_t>(end ? *end : EndAddress)) return RangeError::StartAboveEnd;
    if (end) EndAddress = static_cast<std::int32_t>(*end);
    if (start) StartAddress = static_cast<std::int32_t>(*start);
    return RangeError::None;
  }
  // The image offsets the range may cover: 0 .. RangeSize() - 1.
  virtual std::uint32_t RangeSize() const { return static_cast<std::uint32_t>(DeviceInfo(DeviceIndex).Size); }

  // Set by the document right after the programmer panel is made.
  HexDocument* HexEdit = nullptr;
  DeviceRow DeviceIndex = 0;
  std::int32_t StartAddress = 0;  // image offsets, inclusive
  std::int32_t EndAddress = 0;
  PanelModel Panel;

  // The programmer panel shows one module at a time: the one brought to the front last.
  void SetFrontHandler(std::function<void(TFamilyFrame&)> handler) { onFront_ = std::move(handler); }
  void BringToFront() {
    if (onFront_) onFront_(*this);
  }

 protected:
  // The operation itself, once Supports said yes: true when it succeeded.
  virtual bool Execute(DeviceOperation) { return false; }
  // The emulation itself, once SupportsEmulation said yes.
  virtual bool ExecuteEmulation(DeviceRow, std::vector<std::string>&) { return false; }

  Session& session_;

 private:
  // False, with the warning, while another activity holds the adapter.
  bool AdapterFree() {
    if (!session_.HardwareBusy()) return true;
    ShowWarning(session_.Ui(), kAdapterBusyText);
    return false;
  }

  std::function<void(TFamilyFrame&)> onFront_;
};

}  // namespace tormix
