#pragma once

#include <memory>
#include <string>

namespace tormix {
class HexDocument;
class SharedRecording;
}  // namespace tormix

namespace tormix::script {

// What a script reaches beyond the script editor: the message window, the hex editor's
// active image and the analyser's active page. The desktop program's workspace gives them
// to the editor; the CLI and the tests give their own.
class ScriptTargets {
 public:
  virtual ~ScriptTargets() = default;

  // --- On the user-interface thread only ---------------------------------------------------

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
