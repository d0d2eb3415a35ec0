#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyser/SharedRecording.h"
#include "editor/HexDocument.h"
#include "script/ScriptWindows.h"

namespace tormix::script {

// The editor's pane and windows as a test sees them; `onLine` acts on a line as it comes,
// on the user-interface thread, which is how a test presses Stop at a known point. The
// image and the recording may be swapped by the test while a script runs.
class FakeWindows final : public ScriptWindows {
 public:
  void ClearPane() override { pane.clear(); }
  void AddPaneLine(const std::string& line) override {
    pane.push_back(line);
    if (onLine) onLine(line);
  }
  void ShowErrorAt(std::int32_t position) override { errorsAt.push_back(position); }
  void RunningChanged(bool isRunning) override { running.push_back(isRunning); }
  void HideMessageWindow() override {}
  void ShowHexEditor(bool visible) override { hexEditorShown.push_back(visible); }
  void AddAnalyserLine(const std::string& line) override { analyserList.push_back(line); }
  void ClearAnalyserList() override { analyserList.clear(); }

  std::shared_ptr<HexDocument> ActiveImage() override {
    const std::lock_guard lock(mutex_);
    if (imageFails) throw std::runtime_error("the document went away");
    return image_;
  }
  std::shared_ptr<SharedRecording> ActiveRecording() override {
    const std::lock_guard lock(mutex_);
    return recording_;
  }
  void SetImage(std::shared_ptr<HexDocument> image) {
    const std::lock_guard lock(mutex_);
    image_ = std::move(image);
  }
  void SetRecording(std::shared_ptr<SharedRecording> recording) {
    const std::lock_guard lock(mutex_);
    recording_ = std::move(recording);
  }

  std::vector<std::string> pane;
  std::vector<std::int32_t> errorsAt;
  std::vector<bool> running;
  std::vector<bool> hexEditorShown;
  std::vector<std::string> analyserList;
  bool imageFails = false;
  std::function<void(const std::string&)> onLine;

 private:
  std::mutex mutex_;
  std::shared_ptr<HexDocument> image_;
  std::shared_ptr<SharedRecording> recording_;
};

}  // namespace tormix::script
