#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "session/Session.h"
#include "shell/e2Main.h"

namespace tormix {

class THexForm;
class ProgramWorkspace;

// The program's windows, each made once at start-up in a fixed order and kept until exit:
// TMainForm, TCompareForm, THexDecForm, THexForm, THexEditForm, TAnalyserForm, TRunAnlForm,
// TOptionsForm, Te2StatusForm, TMessageForm, TanlPropForm, TCalibratingForm,
// THardTestForm, TPulsGenForm, TFreqMeterForm, TScriptEditForm, TChangeSampleForm,
// TNewFileForm, TFindMarkerForm, TComMonitorForm, TLockBitsForm, TFuseBitsForm,
// TCalibrationByteForm, TConfigBitsForm, TSerProgUpdateForm. The main window's creation
// steps run before any other window exists; at exit the windows go in the reverse order,
// so the main window, which writes the settings, is the last.
class ProgramWindows {
 public:
  // Null when the main window's creation steps stopped the program (the error was shown);
  // then no other window is made.
  static std::unique_ptr<ProgramWindows> Create(Session& session);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  TMainForm& Main() const { return *main_; }
  THexForm& StartupHexForm() const { return *hexForm_; }
  // Every window, in the order it was made.
  std::vector<QWidget*> InCreationOrder() const;

 private:
  ProgramWindows() = default;
  template <typename Window, typename... Args>
  Window* Make(Args&&... args);

  MainWindowTargets targets_;
  // Outlives the windows, which the script editor's last run may still ask.
  std::unique_ptr<ProgramWorkspace> workspace_;
  std::vector<std::unique_ptr<QWidget>> windows_;
  TMainForm* main_ = nullptr;
  THexForm* hexForm_ = nullptr;
};

}  // namespace tormix
