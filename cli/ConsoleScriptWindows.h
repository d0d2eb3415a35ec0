#pragma once

#include <ostream>

#include "script/ScriptWindows.h"

namespace tormix::cli {

// The script editor's pane on standard output, one line each. The console has no editor,
// message window or hex editor to show: the compile messages name line and column, and no
// document is open.
class ConsoleScriptWindows final : public script::ScriptWindows {
 public:
  explicit ConsoleScriptWindows(std::ostream& out) : out_(out) {}

  void ClearPane() override {}
  void AddPaneLine(const std::string& line) override { out_ << line << '\n' << std::flush; }
  void ShowErrorAt(std::int32_t) override {}
  void RunningChanged(bool) override {}
  void HideMessageWindow() override {}
  HexDocument* ActiveImage() override { return nullptr; }
  void ShowHexEditor(bool) override {}

 private:
  std::ostream& out_;
};

}  // namespace tormix::cli
