#pragma once

#include <cstdint>
#include <string>

namespace tormix {
class HexDocument;
}

namespace tormix::script {

// The windows a script run reports to and a script may show, hide or edit: the script
// editor's message pane and actions, the message window's visibility and the active hex
// editor page. The front end gives them (the CLI prints the pane); they are called on the
// user-interface thread only.
class ScriptWindows {
 public:
  virtual ~ScriptWindows() = default;

  virtual void ClearPane() = 0;
  virtual void AddPaneLine(const std::string& line) = 0;
  // The compile error at `position` (a character offset in the script): the editor's caret
  // goes there and the editor takes the focus.
  virtual void ShowErrorAt(std::int32_t position) = 0;
  // Run is enabled and Stop disabled while no script runs, the other way round while one does.
  virtual void RunningChanged(bool running) = 0;

  virtual void HideMessageWindow() = 0;

  // The image of the hex editor's active page; null when no document is open.
  virtual HexDocument* ActiveImage() = 0;
  virtual void ShowHexEditor(bool visible) = 0;
};

}  // namespace tormix::script
