#pragma once

#include <cstdint>
#include <string>

#include "script/ScriptTargets.h"

namespace tormix::script {

// The windows a script run reports to: the script editor's message pane and actions,
// beside what a script reaches (ScriptTargets). The front end gives them (the CLI prints
// the pane). Its own functions are called on the user-interface thread only.
class ScriptWindows : public ScriptTargets {
 public:
  virtual void ClearPane() = 0;
  virtual void AddPaneLine(const std::string& line) = 0;
  // The compile error at `position` (a byte offset in the compiled text): the editor's
  // caret goes there and the editor takes the focus.
  virtual void ShowErrorAt(std::int32_t position) = 0;
  // Run is enabled and Stop disabled while no script runs, the other way round while one does.
  virtual void RunningChanged(bool running) = 0;
};

}  // namespace tormix::script
