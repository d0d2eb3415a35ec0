#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "script/ImageWrites.h"
#include "script/ScriptWindows.h"
#include "script/engine/Executor.h"
#include "session/Session.h"
#include "session/StopFlag.h"

namespace tormix::script {

class Compiler;
class TExecScript;

// How the last run ended, for a front end that needs more than the pane's lines.
enum class RunOutcome { None, CompileFailed, NotLoaded, Refused, RuntimeError, Executed };

// The script editor's Run, Stop and Pause: compiles the text, binds the host functions,
// runs the script on its own thread and reports in the editor's pane. Everything here is
// called on the user-interface thread; the session's UiThread must be set. A run holds the
// session's hardware claim from its start to its end, so the adapter has one owner.
class ScriptRunner {
 public:
  ScriptRunner(Session& session, ScriptWindows& windows);
  // A run still going is stopped and waited for.
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // RunAction; nothing while a script runs.
  void Run(std::string_view text);
  // StopAction and PauseAction: the run leaves at its next instruction and ends as a run
  // that finished (a paused script is not resumed).
  void Stop();
  void Pause();

  bool Running() const { return thread_ != nullptr; }
  RunOutcome LastOutcome() const { return outcome_; }
  // Why the last load failed (the pane has only "[Error] : Could not load data").
  const std::string& LoadFailure() const { return loadFailure_; }

 private:
  void ShowCompileMessages(const Compiler& compiler);
  bool Load(const std::string& code);
  void Start();
  void Execute();
  void ScriptTerminated();

  Session& session_;
  ScriptWindows& windows_;
  UiThread& ui_;
  StopFlag stop_;
  ImageWrites writes_;
  std::unique_ptr<Executor> executor_;
  std::unique_ptr<TExecScript> thread_;
  bool openedCom_ = false;
  std::string threadFault_;  // an exception of the thread's own steps, outside the script
  RunOutcome outcome_ = RunOutcome::None;
  std::string loadFailure_;
};

}  // namespace tormix::script
