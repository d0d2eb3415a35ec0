#pragma once

#include <string>

#include "script/engine/Executor.h"

namespace tormix::script {

// Where the message functions of a script write: the message window (AddMsg) and the
// script editor's message pane (AddMsgDebug).
class ScriptMessageSink {
 public:
  virtual ~ScriptMessageSink() = default;
  virtual void AddMsg(const std::string& line) = 0;
  virtual void AddMsgDebug(const std::string& line) = 0;
};

// The host functions that need neither the adapter nor a window: AddMsg, AddMsgDebug and
// IntToHex.
void RegisterTextFunctions(Executor& executor, ScriptMessageSink& sink);

// The end-of-run line of a run that failed: "[Runtime Error] : " with the error's text,
// the procedure number and the position.
std::string RuntimeErrorLine(const Executor& executor);

}  // namespace tormix::script
