#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "session/EventPump.h"
#include "session/status/MessageLog.h"
#include "session/status/StatusReporter.h"

namespace tormix::cli {

// The status window on the error stream. On a terminal it is one line redrawn in place,
// with a progress bar while the steps go through a range. Elsewhere (a file, a pipe) it
// is whole lines: the operation's start, any change of its text or labels, and its
// result; the steps are left out, a log needs no ten lines a second. The result line
// stays on screen, so there is no pause before the window "closes".
class ConsoleStatusDisplay : public StatusDisplay {
 public:
  ConsoleStatusDisplay(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  void Show(const StatusWindowState& state) override;
  void Redraw(const StatusWindowState& state, StatusRedraw what) override;
  void Close(const StatusWindowState& state) override;

  // Takes the progress line off the terminal so that another line can be written; the
  // next redraw puts it back.
  void EraseLine();

 private:
  void DrawInPlace(const std::string& line);
  void WriteLine(const std::string& line);

  std::ostream& out_;
  bool terminal_;
  std::size_t drawnWidth_ = 0;  // of the line now standing on the terminal
};

// The message window's lines on the standard output, one each, as the window would list
// them. There is no window to bring up or select in.
class ConsoleMessageDisplay : public MessageDisplay {
 public:
  // `status`, when given, shares the terminal: its progress line is erased first.
  ConsoleMessageDisplay(std::ostream& out, ConsoleStatusDisplay* status) : out_(out), status_(status) {}

  void LineAdded(const std::string& line) override;
  void Cleared() override {}
  void ShowWindow() override {}
  void SelectLastLine() override {}

 private:
  std::ostream& out_;
  ConsoleStatusDisplay* status_;
};

// The CLI has no event loop: between locations it reads the wall clock and gives the
// status window its refresh tick once a period has passed since the window opened or
// last ticked.
class ConsolePump : public EventPump {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit ConsolePump(StatusReporter& status, Clock now = std::chrono::steady_clock::now)
      : status_(status), now_(std::move(now)) {}

  void ProcessMessages() override;

 private:
  StatusReporter& status_;
  Clock now_;
  bool armed_ = false;
  std::chrono::steady_clock::time_point nextTick_{};
};

}  // namespace tormix::cli
