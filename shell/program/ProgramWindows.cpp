#include "shell/program/ProgramWindows.h"

#include "analyser/ui/AnalyserForm.h"
#include "analyser/ui/ChangeSampleForm.h"
#include "analyser/ui/FindMarkerForm.h"
#include "analyser/ui/PropertiesForm.h"
#include "analyser/ui/RunAnlForm.h"
#include "editor/ui/CompareForm.h"
#include "editor/ui/HexDecForm.h"
#include "shell/PendingWindows.h"
#include "shell/calibrating.h"
#include "shell/e2status.h"
#include "shell/message.h"
#include "shell/options.h"
#include "shell/program/HexEditForm.h"
#include "shell/program/HexForm.h"
#include "shell/program/NewFileForm.h"
#include "shell/program/ProgramOptionsTargets.h"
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

  TCompareForm* compare = windows->Make<TCompareForm>(session);
  targets.converter = windows->Make<THexDecForm>(session);
  windows->hexForm_ = windows->Make<THexForm>(session);
  auto* hexEditor = windows->Make<THexEditForm>(session, *windows->main_, *compare);
  targets.images = hexEditor;
  auto* analyser = windows->Make<TAnalyserForm>(session, *windows->main_);
  targets.recordings = analyser;
  analyser->SetRunForm(windows->Make<TRunAnlForm>(session));
  targets.options =
      windows->Make<TOptionsForm>(session, std::make_unique<ProgramOptionsTargets>(*hexEditor, *analyser));
  windows->Make<Te2StatusForm>(session);
  auto* messages = windows->Make<TMessageForm>(session);
  targets.messages = messages;
  auto* properties = windows->Make<TanlPropForm>();
  windows->Make<TCalibratingForm>(session);
  targets.hardwareTest = windows->Make<THardTestForm>();
  targets.pulseGenerator = windows->Make<TPulsGenForm>();
  targets.frequencyMeter = windows->Make<TFreqMeterForm>();
  windows->workspace_ = std::make_unique<ProgramWorkspace>(*hexEditor, *messages);
  ProgramWorkspace* workspace = windows->workspace_.get();
  workspace->activeRecording = [analyser] { return analyser->ActiveRecording(); };
  workspace->addAnalyserLine = [analyser](const std::string& line) { analyser->AddListLine(line); };
  workspace->clearAnalyserList = [analyser] { analyser->ClearList(); };
  QObject::connect(analyser, &TAnalyserForm::ActivePageChanged, analyser, [workspace] { workspace->ActiveRecordingChanged(); });
  targets.scripts = windows->Make<TScriptEditForm>(session, *windows->main_, *workspace);
  auto* changeSample = windows->Make<TChangeSampleForm>();
  targets.newFile = windows->Make<TNewFileForm>(session, targets);
  analyser->SetDialogs(properties, changeSample, windows->Make<TFindMarkerForm>(session));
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
