#include "shell/program/ProgramWindows.h"

#include "shell/PendingWindows.h"
#include "shell/calibrating.h"
#include "shell/e2status.h"
#include "shell/message.h"
#include "shell/program/HexEditForm.h"
#include "shell/program/HexForm.h"
#include "shell/program/ProgramWorkspace.h"
#include "script/ui/scrEdit.h"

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

  windows->Make<TCompareForm>();
  targets.converter = windows->Make<THexDecForm>();
  windows->hexForm_ = windows->Make<THexForm>(session);
  auto* images = windows->Make<THexEditForm>(session, *windows->main_);
  targets.images = images;
  targets.recordings = windows->Make<TAnalyserForm>(session);
  windows->Make<TRunAnlForm>();
  targets.options = windows->Make<TOptionsForm>();
  windows->Make<Te2StatusForm>(session);
  auto* messages = windows->Make<TMessageForm>(session);
  targets.messages = messages;
  windows->Make<TanlPropForm>();
  windows->Make<TCalibratingForm>(session);
  targets.hardwareTest = windows->Make<THardTestForm>();
  targets.pulseGenerator = windows->Make<TPulsGenForm>();
  targets.frequencyMeter = windows->Make<TFreqMeterForm>();
  windows->workspace_ = std::make_unique<ProgramWorkspace>(*images, *messages);
  // The analyser window's page for scripts and the program's commands: no page until the
  // analyser window is wired here (its ActiveRecording, AddListLine and ClearList, and a
  // call of ActiveRecordingChanged whenever its active page changes).
  windows->workspace_->activeRecording = [] { return std::shared_ptr<SharedRecording>(); };
  windows->workspace_->addAnalyserLine = [](const std::string&) {};
  windows->workspace_->clearAnalyserList = [] {};
  targets.scripts = windows->Make<TScriptEditForm>(session, *windows->main_, *windows->workspace_);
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

Workspace& ProgramWindows::Work() const { return *workspace_; }

std::vector<QWidget*> ProgramWindows::InCreationOrder() const {
  std::vector<QWidget*> order;
  for (const auto& window : windows_) order.push_back(window.get());
  return order;
}

}  // namespace tormix
