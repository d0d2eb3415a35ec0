#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/HexEditorSettings.h"
#include "ports/Calibration.h"
#include "session/Session.h"

namespace tormix {

// Where the options dialog takes its copies from and hands them back on OK: the hex editor
// window's display settings and the analyser's capture size. The port settings are the
// session's own.
class OptionsTargets {
 public:
  virtual ~OptionsTargets() = default;
  virtual HexDisplaySettings HexEditorDisplay() = 0;
  // The hex editor window applies it to the documents it opens from now on.
  virtual void SetHexEditorDisplay(const HexDisplaySettings& display) = 0;
  virtual std::uint32_t SizeBuffer() = 0;
  virtual void SetSizeBuffer(std::uint32_t events) = 0;
};

// The fields of the dialog, in tab order, as the user sees and edits them.
enum class OptionsField {
  SerialAddress, ParallelAddress, SamplingRate, DelayValue, UndoLimit, HexGroup, BytesPerLine, BufferSize
};
// The field's label, as the dialog shows it ("Undo Limit").
const char* OptionsFieldName(OptionsField field);

// The largest "Sampling Rate" and "Delay Value" the fields take.
inline constexpr std::uint32_t kMaxTimingValue = 2147483647;

// What the dialog holds between its filling and its OK: texts as typed, the list choices
// (-1: none), the check boxes, and the copy of the fonts and colours.
struct OptionsFields {
  int comIndex = -1;
  std::string comAddress;
  int lptIndex = -1;
  std::string lptAddress;
  std::string samplingRate;
  std::string delayValue;
  bool serialProgrammer = false;
  std::string undoLimit;
  std::string hexGroup;
  std::string bytesPerLine;
  std::string bufferSize;
  HexDisplaySettings hex;  // fonts, colours and All Characters; the numbers are the texts above
};

// The options dialog's rules without a window: what each field accepts, what the buttons
// do, and what OK applies in which order. The Qt dialog and `tormix-cli options` both use
// it, so both refuse and apply alike. It writes nothing to the settings store itself.
class OptionsForm {
 public:
  // Builds the port lists: "LPT1".."LPT4" and "COM1".."COM4" that exist on this machine.
  explicit OptionsForm(Session& session);

  const std::vector<std::string>& ComPorts() const { return comPorts_; }
  const std::vector<std::string>& LptPorts() const { return lptPorts_; }

  OptionsFields fields;

  // Refills every field from the current settings.
  void Fill(OptionsTargets& targets);
  // Choosing a list entry puts its port's address ("%Xh") into the field beside it.
  void ChooseComPort(int index);
  void ChooseLptPort(int index);
  // The entry of that name, -1 when it is not listed.
  int ComIndexOf(std::string_view name) const;
  int LptIndexOf(std::string_view name) const;
  // The device node a port name is set to use on real hardware ("/dev/ttyUSB0"), shown
  // beside the list; empty for the usual one.
  std::string DevicePathOf(std::string_view name) const;

  // An address field's text read as "$" + text: the hexadecimal digits up to the first other
  // character; nothing when that gives 0 or more than 0xFFFF (the edit is refused).
  static std::optional<std::uint16_t> ReadAddress(std::string_view text);
  // Whether "Sampling Rate" or "Delay Value" may hold the text; otherwise beep and clear.
  static bool TimingTextAccepted(std::string_view text);

  // The first field whose text OK cannot take, in tab order; nothing when all can.
  std::optional<OptionsField> FirstBadField() const;
  // OK: every field checked first (a bad one: nothing applied, the field returned). Then the
  // "Hex Editor" tab into the hex editor window, the "Programmer" tab into the port settings
  // (deferred while the adapter is held, see ProgrammerPending), "Buffer Size" into
  // SizeBuffer.
  std::optional<OptionsField> Ok(OptionsTargets& targets);
  // The "Programmer" tab of an OK waits while another activity holds the adapter; this
  // applies it once the adapter is free. True while it still waits.
  bool ApplyPendingProgrammer();
  bool ProgrammerPending() const { return pending_.has_value(); }

  // The buttons that reach the adapter; they are refused (false) while it is held.
  bool ButtonsEnabled() const { return !session_.HardwareBusy(); }
  // "Auto Calibration": calibrates on the printer port typed in its field and puts the
  // measured values into "Sampling Rate" and "Delay Value". False when nothing was measured.
  bool AutoCalibration();
  // "Test" beside "Delay Value", with the value typed there.
  std::optional<DelayTestResult> TestDelay();
  // "Test" beside the check box: finds the serial programmer on the port and address the
  // dialog shows (not yet applied); DTR is dropped afterwards in every case. True when it
  // answered; its version box has been shown.
  bool TestSerialProgrammer();

 private:
  struct ProgrammerValues {
    std::uint16_t comBase = 0;
    std::uint16_t lptBase = 0;
    std::optional<std::string> comName;  // none: no entry chosen, the previous name stays
    std::optional<std::string> lptName;
    std::uint32_t cycleTime = 0;
    std::uint32_t delay = 0;
    bool serialProgrammer = false;
  };
  // A field's text read by its own rule (addresses as ReadAddress, the rest as decimal
  // digits within the field's bounds); nothing when OK cannot take it.
  std::optional<std::uint32_t> FieldValue(OptionsField field) const;
  ProgrammerValues ProgrammerFromFields() const;
  void ApplyProgrammer(const ProgrammerValues& values);

  Session& session_;
  std::vector<std::string> comPorts_;
  std::vector<std::string> lptPorts_;
  std::map<std::string, std::string> devicePaths_;
  std::optional<ProgrammerValues> pending_;
};

}  // namespace tormix
