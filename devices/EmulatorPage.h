#pragma once

#include <functional>
#include <string>
#include <vector>

#include "devices/DeviceFrame.h"
#include "platform/SafeSave.h"

namespace tormix {

class TProgrammerFrame;

// The programmer panel's "Emulator" page without its widgets: the selector `DeviceFrame2`
// of the rows that can be emulated, the emulator row it stores (0, "File", at first, for
// which the run button does nothing) and the log `ListBox1`. The run button hands the row
// to its family's module by the family code; each run appends its lines to the log, which
// keeps them until "Clear List".
class TEmulatorPage {
 public:
  explicit TEmulatorPage(TProgrammerFrame& programmer);

  TDeviceFrame DeviceFrame2;
  DeviceRow EmulatorRow = 0;

  // The run button.
  void RunButtonClick();
  const std::vector<std::string>& Lines() const { return lines_; }
  // "Clear List".
  void ClearList();
  // "Save": the lines, each ended by LF, written whole or not at all.
  FileResult SaveList(const std::string& path) const;
  // The lines changed.
  std::function<void()> OnLinesChanged;

 private:
  TProgrammerFrame& programmer_;
  std::vector<std::string> lines_;
};

// The selector's binding, with the run button.
PanelBinding BindEmulatorPage(TEmulatorPage& page);

}  // namespace tormix
