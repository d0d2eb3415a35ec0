#include "app/OptionsForm.h"

#include <cctype>

#include "analyser/AnalyserSettings.h"
#include "devices/motorola/serprog.h"
#include "ports/ComPort.h"
#include "ports/PortSettingsStore.h"
#include "session/Format.h"
#include "session/HardwareBusy.h"

namespace tormix {

namespace {

std::string AddressText(std::uint16_t address) { return FormatHex(address) + "h"; }

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// A decimal field: digits only, from `low` to `high`; nothing otherwise. An empty timing
// field counts as 0 (`emptyIsZero`).
std::optional<std::uint32_t> ReadDecimal(std::string_view text, std::uint32_t low, std::uint32_t high,
                                         bool emptyIsZero = false) {
  if (text.empty()) {
    if (emptyIsZero && low == 0) return 0;
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > high) return std::nullopt;
  }
  if (value < low) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<std::string> NameAt(const std::vector<std::string>& names, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return std::nullopt;
  return names[static_cast<std::size_t>(index)];
}

}  // namespace

const char* OptionsFieldName(OptionsField field) {
  switch (field) {
    case OptionsField::SerialAddress: return "Serial Port";
    case OptionsField::ParallelAddress: return "Parallel Port";
    case OptionsField::SamplingRate: return "Sampling Rate";
    case OptionsField::DelayValue: return "Delay Value";
    case OptionsField::UndoLimit: return "Undo Limit";
    case OptionsField::HexGroup: return "Hex Group";
    case OptionsField::BytesPerLine: return "Bytes per Line";
    case OptionsField::BufferSize: return "Buffer Size";
  }
  return "";
}

OptionsForm::OptionsForm(Session& session) : session_(session) {
  for (unsigned n = 1; n <= 4; ++n) {
    const std::string lpt = "LPT" + std::to_string(n);
    const std::string com = "COM" + std::to_string(n);
    if (PortAddressFromName(session_.FileSystem(), lpt) != 0) lptPorts_.push_back(lpt);
    if (PortAddressFromName(session_.FileSystem(), com) != 0) comPorts_.push_back(com);
  }
  devicePaths_ = ReadDevicePaths(session_.Settings());
}

std::string OptionsForm::DevicePathOf(std::string_view name) const {
  const auto found = devicePaths_.find(std::string(name));
  return found == devicePaths_.end() ? std::string() : found->second;
}

void OptionsForm::Fill(OptionsTargets& targets) {
  const PortSettings& ports = session_.portSettings;
  fields = {};
  fields.hex = targets.HexEditorDisplay();
  fields.undoLimit = std::to_string(fields.hex.MaxUndo);
  fields.hexGroup = std::to_string(fields.hex.HexGroup);
  fields.bytesPerLine = std::to_string(fields.hex.BytesPerLine);
  fields.lptIndex = LptIndexOf(ports.PrinterPort);
  fields.comIndex = ComIndexOf(ports.ComPort);
  fields.lptAddress = AddressText(ports.PrinterPortAddress);
  fields.comAddress = AddressText(ports.ComPortAddress);
  fields.samplingRate = std::to_string(ports.CycleTime);
  fields.delayValue = std::to_string(ports.Delay);
  fields.serialProgrammer = ports.TormixSerialProgrammer;
  fields.bufferSize = std::to_string(targets.SizeBuffer());
}

void OptionsForm::ChooseComPort(int index) {
  if (auto name = NameAt(comPorts_, index)) {
    fields.comIndex = index;
    fields.comAddress = AddressText(PortAddressFromName(session_.FileSystem(), *name));
  }
}

void OptionsForm::ChooseLptPort(int index) {
  if (auto name = NameAt(lptPorts_, index)) {
    fields.lptIndex = index;
    fields.lptAddress = AddressText(PortAddressFromName(session_.FileSystem(), *name));
  }
}

int OptionsForm::ComIndexOf(std::string_view name) const { return IndexOf(comPorts_, name); }
int OptionsForm::LptIndexOf(std::string_view name) const { return IndexOf(lptPorts_, name); }

std::optional<std::uint16_t> OptionsForm::ReadAddress(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) break;
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    value = value * 16 + static_cast<std::uint32_t>(digit);
    if (value > 0xFFFF) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

bool OptionsForm::TimingTextAccepted(std::string_view text) {
  return ReadDecimal(text, 0, kMaxTimingValue, true).has_value();
}

std::optional<std::uint32_t> OptionsForm::FieldValue(OptionsField field) const {
  switch (field) {
    case OptionsField::SerialAddress: return ReadAddress(fields.comAddress);
    case OptionsField::ParallelAddress: return ReadAddress(fields.lptAddress);
    case OptionsField::SamplingRate: return ReadDecimal(fields.samplingRate, 0, kMaxTimingValue, true);
    case OptionsField::DelayValue: return ReadDecimal(fields.delayValue, 0, kMaxTimingValue, true);
    case OptionsField::UndoLimit: return ReadDecimal(fields.undoLimit, 0, kMaxUndoLimit);
    case OptionsField::HexGroup: return ReadDecimal(fields.hexGroup, 0, 255);
    case OptionsField::BytesPerLine: return ReadDecimal(fields.bytesPerLine, 0, 255);
    case OptionsField::BufferSize: return ReadDecimal(fields.bufferSize, kMinSizeBuffer, kMaxSizeBuffer);
  }
  return std::nullopt;
}

std::optional<OptionsField> OptionsForm::FirstBadField() const {
  for (int index = 0; index <= static_cast<int>(OptionsField::BufferSize); ++index) {
    const auto field = static_cast<OptionsField>(index);
    if (!FieldValue(field)) return field;
  }
  return std::nullopt;
}

OptionsForm::ProgrammerValues OptionsForm::ProgrammerFromFields() const {
  ProgrammerValues values;
  values.comBase = static_cast<std::uint16_t>(*FieldValue(OptionsField::SerialAddress));
  values.lptBase = static_cast<std::uint16_t>(*FieldValue(OptionsField::ParallelAddress));
  values.comName = NameAt(comPorts_, fields.comIndex);
  values.lptName = NameAt(lptPorts_, fields.lptIndex);
  values.cycleTime = *FieldValue(OptionsField::SamplingRate);
  values.delay = *FieldValue(OptionsField::DelayValue);
  values.serialProgrammer = fields.serialProgrammer;
  return values;
}

std::optional<OptionsField> OptionsForm::Ok(OptionsTargets& targets) {
  if (auto bad = FirstBadField()) return bad;
  HexDisplaySettings hex = fields.hex;
  hex.MaxUndo = *FieldValue(OptionsField::UndoLimit);
  hex.HexGroup = static_cast<std::uint8_t>(*FieldValue(OptionsField::HexGroup));
  hex.BytesPerLine = static_cast<std::uint8_t>(*FieldValue(OptionsField::BytesPerLine));
  const std::uint32_t sizeBuffer = *FieldValue(OptionsField::BufferSize);
  targets.SetHexEditorDisplay(hex);
  pending_ = ProgrammerFromFields();
  ApplyPendingProgrammer();
  targets.SetSizeBuffer(sizeBuffer);
  return std::nullopt;
}

bool OptionsForm::ApplyPendingProgrammer() {
  if (!pending_) return false;
  const HardwareBusyScope hardware(session_);
  if (!hardware.Claimed()) return true;
  const ProgrammerValues values = *pending_;
  pending_.reset();
  ApplyProgrammer(values);
  return false;
}

void OptionsForm::ApplyProgrammer(const ProgrammerValues& values) {
  PortSettings& ports = session_.portSettings;
  const bool comChanged = values.comBase != ports.ComPortAddress || (values.comName && *values.comName != ports.ComPort);
  // An open port would go on under its old name and registers.
  if (comChanged) CloseComPort(session_);
  ports.ComPortAddress = values.comBase;
  SetComRegisters(session_, values.comBase);
  ports.PrinterPortAddress = values.lptBase;
  if (values.lptName) ports.PrinterPort = *values.lptName;
  if (values.comName) ports.ComPort = *values.comName;
  ports.CycleTime = values.cycleTime;
  ports.Delay = values.delay;
  ports.TormixSerialProgrammer = values.serialProgrammer;
  UsePortSettings(session_);
}

bool OptionsForm::AutoCalibration() {
  const HardwareBusyScope hardware(session_);
  const auto port = ReadAddress(fields.lptAddress);
  if (!hardware.Claimed() || !port) {
    session_.Ui().Beep();
    return false;
  }
  const auto calibration = Calibrate(session_, *port);
  if (!calibration) return false;
  fields.samplingRate = std::to_string(calibration->cycleTime);
  fields.delayValue = std::to_string(calibration->delay);
  return true;
}

std::optional<DelayTestResult> OptionsForm::TestDelay() {
  const HardwareBusyScope hardware(session_);
  const auto delay = FieldValue(OptionsField::DelayValue);
  if (!hardware.Claimed() || !delay) {
    session_.Ui().Beep();
    return std::nullopt;
  }
  return CheckDelayCalibration(session_, *delay);
}

bool OptionsForm::TestSerialProgrammer() {
  const HardwareBusyScope hardware(session_);
  const auto base = ReadAddress(fields.comAddress);
  if (!hardware.Claimed() || !base) {
    session_.Ui().Beep();
    return false;
  }
  PortSettings& ports = session_.portSettings;
  const std::string name = ports.ComPort;
  const std::uint16_t previousBase = ports.ComPortAddress;
  const auto useComPort = [&](const std::string& port, std::uint16_t portBase) {
    CloseComPort(session_);
    ports.ComPort = port;
    ports.ComPortAddress = portBase;
    SetComRegisters(session_, portBase);
    UsePortSettings(session_);
  };
  // The session's own port and base come back however the test ends.
  const auto restore = [&] { useComPort(name, previousBase); };
  bool found = false;
  try {
    useComPort(NameAt(comPorts_, fields.comIndex).value_or(name), *base);
    found = SerProgFind(session_);
    if (found) {
      session_.Ui().ShowMessage({"Tormix Serial Programmer version " + session_.SerProgVersion, "Information",
                                 DialogIcon::Information, {DialogButton::Ok}, DialogButton::Ok});
    }
    DtrOff(session_);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return found;
}

}  // namespace tormix
