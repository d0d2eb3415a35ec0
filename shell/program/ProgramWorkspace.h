#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "script/ScriptTargets.h"
#include "session/Workspace.h"

namespace tormix {

class THexEditForm;

// The desktop program's one workspace over its windows: the hex editor window's active
// document and the analyser window's active page, for the commands that work on "the
// document" or "the recording", and the same for a running script, which asks from its own
// thread. The script's answers are kept here, renewed on the user-interface thread when
// the active page of either window changes, so a script finds them without a round trip
// through the event loop.
class ProgramWorkspace final : public Workspace, public script::ScriptTargets {
 public:
  ProgramWorkspace(THexEditForm& images, QWidget& messages);
  // The hex editor window may outlive the workspace: it no longer renews it then.
  ~ProgramWorkspace() override;

  // The analyser window's side, set where the program makes its windows; until they are
  // set there is no analyser page.
  std::function<std::shared_ptr<SharedRecording>()> activeRecording;
  std::function<void(const std::string&)> addAnalyserLine;
  std::function<void()> clearAnalyserList;
  // Called on the user-interface thread whenever the analyser window's active page (or
  // that page's recording object) changes.
  void ActiveRecordingChanged() { Renew(); }

  // Workspace
  HexDocument* ActiveDocument() override;
  std::shared_ptr<SharedRecording> ActiveRecording() override;

  // script::ScriptTargets
  void HideMessageWindow() override { messages_.hide(); }
  void ShowHexEditor(bool visible) override;
  void AddAnalyserLine(const std::string& line) override {
    if (addAnalyserLine) addAnalyserLine(line);
  }
  void ClearAnalyserList() override {
    if (clearAnalyserList) clearAnalyserList();
  }
  std::shared_ptr<HexDocument> ActiveImage() override;

 private:
  // Takes the windows' active image and recording for the script thread.
  void Renew();

  THexEditForm& images_;
  QWidget& messages_;
  QMetaObject::Connection pagesChanged_;
  std::mutex mutex_;
  std::shared_ptr<HexDocument> image_;
  std::shared_ptr<SharedRecording> recording_;
};

}  // namespace tormix
