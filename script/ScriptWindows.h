#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tormix {
class HexDocument;
class SharedRecording;
}  // namespace tormix

namespace tormix::script {

// The windows a script run reports to and a script may show, hide or edit: the script
// editor's message pane and actions, the message window's visibility, the hex editor's
// active image and the analyser's active page. The front end gives them (the CLI prints
// the pane).
class ScriptWindows {
 public:
  virtual ~ScriptWindows() = default;

  // --- On the user-interface thread only ---------------------------------------------------

  virtual void ClearPane() = 0;
  virtual void AddPaneLine(const std::string& line) = 0;
  // The compile error at `position` (a byte offset in the compiled text): the editor's
  // caret goes there and the editor takes the focus.
  virtual void ShowErrorAt(std::int32_t position) = 0;
  // Run is enabled and Stop disabled while no script runs, the other way round while one does.
  virtual void RunningChanged(bool running) = 0;

  virtual void HideMessageWindow() = 0;
  virtual void ShowHexEditor(bool visible) = 0;
  // A line on the active analyser page's monitor list, one that selects nothing; and the
  // list emptied. Nothing without a page.
  virtual void AddAnalyserLine(const std::string& line) = 0;
  virtual void ClearAnalyserList() = 0;

  // --- On any thread ---------------------------------------------------------------------

  // The image of the hex editor's active page and the recording of the analyser's active
  // page, as they are now; null when none is open. A script thread asks at each call and
  // keeps what it got for that call, under the object's own lock.
  virtual std::shared_ptr<HexDocument> ActiveImage() = 0;
  virtual std::shared_ptr<SharedRecording> ActiveRecording() = 0;
};

}  // namespace tormix::script
