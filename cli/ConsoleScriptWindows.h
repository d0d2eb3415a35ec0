#pragma once

#include <memory>
#include <ostream>
#include <utility>

#include "analyser/SharedRecording.h"
#include "editor/HexDocument.h"
#include "script/ScriptWindows.h"

namespace tormix::cli {

// The script editor's pane on standard output, one line each, and the analyser list's
// lines there too. The console has no editor or windows to show: the compile messages name
// line and column. The document and the recording are the ones the command line gave
// (--image, --recording); none without them.
class ConsoleScriptWindows final : public script::ScriptWindows {
 public:
  ConsoleScriptWindows(std::ostream& out, std::shared_ptr<HexDocument> image, std::shared_ptr<SharedRecording> recording)
      : out_(out), image_(std::move(image)), recording_(std::move(recording)) {}

  void ClearPane() override {}
  void AddPaneLine(const std::string& line) override { out_ << line << '\n' << std::flush; }
  void ShowErrorAt(std::int32_t) override {}
  void RunningChanged(bool) override {}
  void HideMessageWindow() override {}
  void ShowHexEditor(bool) override {}
  void AddAnalyserLine(const std::string& line) override { AddPaneLine(line); }
  void ClearAnalyserList() override {}
  std::shared_ptr<HexDocument> ActiveImage() override { return image_; }
  std::shared_ptr<SharedRecording> ActiveRecording() override { return recording_; }

 private:
  std::ostream& out_;
  const std::shared_ptr<HexDocument> image_;
  const std::shared_ptr<SharedRecording> recording_;
};

}  // namespace tormix::cli
