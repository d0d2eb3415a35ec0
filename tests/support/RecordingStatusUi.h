#pragma once

#include <string>
#include <vector>

#include "session/status/MessageLog.h"
#include "session/status/StatusReporter.h"

namespace tormix {

// The status and message windows for tests: what each was told, in one list, in order.
// Events read "status show <text>", "status progress <text>", "status text <text>",
// "status labels <device> | <range>", "status close <text>", "message <line>",
// "message show", "message select", "message clear".
class RecordingStatusUi : public StatusDisplay, public MessageDisplay {
 public:
  void Show(const StatusWindowState& state) override;
  void Redraw(const StatusWindowState& state, StatusRedraw what) override;
  void Close(const StatusWindowState& state) override;

  void LineAdded(const std::string& line) override;
  void Cleared() override;
  void ShowWindow() override;
  void SelectLastLine() override;

  const std::vector<std::string>& Events() const { return events_; }
  // How many times a progress step was drawn.
  int ProgressDraws() const { return progressDraws_; }
  // How many times the message window was brought up.
  int MessageWindowShows() const { return messageWindowShows_; }
  // The state the status window last showed.
  const StatusWindowState& LastShown() const { return last_; }
  void ClearEvents() { events_.clear(); }

 private:
  std::vector<std::string> events_;
  int progressDraws_ = 0;
  int messageWindowShows_ = 0;
  StatusWindowState last_;
};

}  // namespace tormix
