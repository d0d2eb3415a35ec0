#include "shell/program/ProgramWindows.h"

#include "editor/ui/CompareForm.h"
#include "shell/PendingWindows.h"
#include "shell/calibrating.h"
#include "shell/e2status.h"
#include "shell/message.h"
#include "shell/program/HexEditForm.h"
#include "shell/program/HexForm.h"

namespace tormix {

template <typename Window, typename... Args>
Window* ProgramWindows::Make(Args&&... args) {
  auto window = std::make_unique<Window>(std::forward<Args>(args)...);
  Window* made = window.get();
  windows_.push_back(std::move(window));
  return made;
}

std::unique_ptr<ProgramWindows> ProgramWindows::Create(Session& session) {
  std::unique_ptr<ProgramWindows> windows(new ProgramWindows);
  MainWindowTargets& targets = windows->targets_;
  auto main = std::make_unique<TMainForm>(session, targets);
  if (!main->FormCreate()) return nullptr;
  windows->main_ = main.get();
  windows->windows_.push_back(std::move(main));

  TCompareForm* compare = windows->Make<TCompareForm>(session);
  targets.converter = windows->Make<THexDecForm>();
  windows->hexForm_ = windows->Make<THexForm>(session);
  targets.images = windows->Make<THexEditForm>(session, *windows->main_, *compare);
  targets.recordings = windows->Make<TAnalyserForm>(session);
  windows->Make<TRunAnlForm>();
  targets.options = windows->Make<TOptionsForm>();
  windows->Make<Te2StatusForm>(session);
  targets.messages = windows->Make<TMessageForm>(session);
  windows->Make<TanlPropForm>();
  windows->Make<TCalibratingForm>(session);
  targets.hardwareTest = windows->Make<THardTestForm>();
  targets.pulseGenerator = windows->Make<TPulsGenForm>();
  targets.frequencyMeter = windows->Make<TFreqMeterForm>();
  targets.scripts = windows->Make<TScriptEditForm>(session);
  windows->Make<TChangeSampleForm>();
  targets.newFile = windows->Make<TNewFileForm>();
  windows->Make<TFindMarkerForm>();
  targets.comMonitor = windows->Make<TComMonitorForm>();
  windows->Make<TLockBitsForm>();
  windows->Make<TFuseBitsForm>();
  windows->Make<TCalibrationByteForm>();
  windows->Make<TConfigBitsForm>();
  targets.serProgUpdate = windows->Make<TSerProgUpdateForm>();

  windows->main_->WindowsCreated();
  return windows;
}

ProgramWindows::~ProgramWindows() {
  targets_ = {};
  while (!windows_.empty()) windows_.pop_back();
}

std::vector<QWidget*> ProgramWindows::InCreationOrder() const {
  std::vector<QWidget*> order;
  for (const auto& window : windows_) order.push_back(window.get());
  return order;
}

}  // namespace tormix
