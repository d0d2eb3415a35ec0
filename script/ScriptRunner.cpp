#include "script/ScriptRunner.h"

#include <exception>
#include <stdexcept>

#include "devices/FamilyFrame.h"
#include "ports/ComPort.h"
#include "ports/Delays.h"
#include "script/ExecScript.h"
#include "script/HostDeclarations.h"
#include "script/HostFunctions.h"
#include "script/engine/Compiler.h"
#include "script/engine/StandardLibrary.h"

namespace tormix::script {

namespace {

UiThread& MainThreadOf(Session& session) {
  UiThread* ui = session.MainThread();
  if (!ui) throw std::logic_error("a script runs only with the session's UiThread set");
  return *ui;
}

}  // namespace

ScriptRunner::ScriptRunner(Session& session, ScriptWindows& windows)
    : session_(session), windows_(windows), ui_(MainThreadOf(session)) {}

ScriptRunner::~ScriptRunner() {
  if (!Running()) return;
  Stop();
  ui_.WaitUntil([this] { return !Running(); });
}

void ScriptRunner::Run(std::string_view text) {
  if (Running()) return;
  windows_.ClearPane();
  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  if (!compiler.Compile(text)) {
    windows_.AddPaneLine("Failed when compiling");
    ShowCompileMessages(compiler);
    outcome_ = RunOutcome::CompileFailed;
    return;
  }
  windows_.AddPaneLine("Succesfully compiled");
  ShowCompileMessages(compiler);
  std::string code;
  if (!compiler.GetOutput(code)) {
    windows_.AddPaneLine("[Error] : Could not get data");
    outcome_ = RunOutcome::NotLoaded;
    return;
  }
  if (!Load(code)) {
    windows_.AddPaneLine("[Error] : Could not load data");
    outcome_ = RunOutcome::NotLoaded;
    return;
  }
  if (!session_.TryClaimHardware()) {
    windows_.AddPaneLine(kAdapterBusyText);
    executor_.reset();
    outcome_ = RunOutcome::Refused;
    return;
  }
  Start();
}

void ScriptRunner::ShowCompileMessages(const Compiler& compiler) {
  bool caretPlaced = false;
  for (const CompilerMessage& message : compiler.Messages()) {
    windows_.AddPaneLine(message.text);
    if (message.kind == MessageKind::Error && !caretPlaced) {
      windows_.ShowErrorAt(message.position);
      caretPlaced = true;
    }
  }
}

bool ScriptRunner::Load(const std::string& code) {
  executor_ = std::make_unique<Executor>();
  stop_.Clear();
  HostContext host{session_, ui_, windows_, stop_, writes_};
  RegisterStandardLibrary(*executor_);
  RegisterHostFunctions(*executor_, host);
  if (executor_->Load(code) == LoadResult::Loaded) {
    loadFailure_.clear();
    return true;
  }
  loadFailure_ = executor_->LoadFailure();
  executor_.reset();
  return false;
}

// The steps that show something or switch the actions are done here, on the user-interface
// thread, before the thread exists: a second Run finds the first already running, and the
// COM port's warning box is never opened from the script thread.
void ScriptRunner::Start() {
  try {
    const bool comWasOpen = session_.Com.ComHandle != kInvalidFileHandle;
    OpenComPortDirect9600(session_);
    openedCom_ = !comWasOpen && session_.Com.ComHandle != kInvalidFileHandle;
    threadFault_.clear();
    windows_.RunningChanged(true);
    thread_ = std::make_unique<TExecScript>(ui_, [this] { Execute(); }, [this] { ScriptTerminated(); });
  } catch (...) {
    // Nothing runs: the adapter and the port go back as they were.
    if (openedCom_) CloseComPort(session_);
    openedCom_ = false;
    executor_.reset();
    session_.ReleaseHardware();
    throw;
  }
}

void ScriptRunner::Execute() {
  // Nothing may leave the thread: a port fault of the run's own first steps, or anything
  // the executor did not catch, ends the run with its message.
  try {
    ResetI2c(session_);
    ResetSpi(session_);
    SetHighPriority(session_);
    executor_->Run();
  } catch (const std::exception& error) {
    threadFault_ = error.what();
  } catch (...) {
    threadFault_ = "unknown exception";
  }
}

void ScriptRunner::ScriptTerminated() {
  thread_.reset();
  SetNormalPriority(session_);
  // A port the user or another activity had open stays open.
  if (openedCom_) CloseComPort(session_);
  openedCom_ = false;
  writes_.MarkModified();
  windows_.RunningChanged(false);
  session_.ReleaseHardware();
  if (!threadFault_.empty()) {
    windows_.AddPaneLine("[Runtime Error] : " + threadFault_ + " in 0 at 0");
    outcome_ = RunOutcome::RuntimeError;
  } else if (executor_->ExceptionCode() != RuntimeError::None) {
    windows_.AddPaneLine(RuntimeErrorLine(*executor_));
    outcome_ = RunOutcome::RuntimeError;
  } else {
    windows_.AddPaneLine("Successfully executed");
    outcome_ = RunOutcome::Executed;
  }
  executor_.reset();
}

void ScriptRunner::Stop() {
  stop_.Set();
  if (executor_) executor_->Stop();
}

void ScriptRunner::Pause() {
  stop_.Set();
  if (executor_) executor_->Pause();
}

}  // namespace tormix::script
