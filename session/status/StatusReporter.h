#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/StopButtonControl.h"
#include "session/StopFlag.h"
#include "session/status/MessageLog.h"
#include "session/status/StatusTexts.h"

namespace tormix {

// How often the status window redraws a step: fast loops drop the steps in between.
inline constexpr std::chrono::milliseconds kStatusRefreshPeriod{100};

// What the status window shows.
struct StatusWindowState {
  OperationCode code = OperationCode::BlankChecking;
  std::string deviceLabel;
  std::string rangeLabel;
  std::string statusText;  // the operation's text, the base of the progress and result texts
  std::string text;        // what the window shows now
  bool cancelVisible = true;  // otherwise "Push button to stop" is shown (emulation)
  bool visible = false;
  // The range behind the range label and the offset last drawn, for a progress bar; no
  // offset before the first step or when the text counts something else.
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::optional<std::uint32_t> offset;
};

// How far the last drawn offset is through the range, 0..1; none while no offset is drawn.
std::optional<double> ProgressOf(const StatusWindowState& state);

enum class StatusRedraw {
  Progress,  // a step: bring the window to the front and redraw the text
  Text,      // the operation's text was replaced
  Labels,    // the device or range label changed
};

// What shows the status window: the GUI's panel, the CLI's progress line, a recorder in
// tests. Each call carries the whole state.
class StatusDisplay {
 public:
  virtual ~StatusDisplay() = default;
  // Show the window and paint it at once.
  virtual void Show(const StatusWindowState& state) = 0;
  virtual void Redraw(const StatusWindowState& state, StatusRedraw what) = 0;
  // The operation ended with the result in `state.text`. The display keeps it readable
  // for two seconds before it hides the window (the GUI without blocking its event loop);
  // a display whose lines stay on screen anyway may hide it at once.
  virtual void Close(const StatusWindowState& state) = 0;
};

// The status window's model: the texts of the operations and their results, the 100 ms
// refresh that keeps fast loops from spending their time on drawing, the Cancel button.
// The device modules call it; a display shows it. User-interface thread only.
class StatusReporter {
 public:
  StatusReporter(MessageLog& messages, StopFlag& breakFlag) : messages_(messages), breakFlag_(breakFlag) {}

  // Null: the state is kept, nothing shows it.
  void SetDisplay(StatusDisplay* display) { display_ = display; }

  // Opens the window for an operation on the named device over first..last.
  void StatusBegin(OperationCode code, std::string_view deviceName, std::uint32_t first, std::uint32_t last);
  // The operation reached `offset`: drawn only when a refresh tick came since the last one.
  void StatusStep(std::uint32_t offset);
  // The same with a decimal value; `force` draws it whatever the refresh says.
  void StatusStepDecimal(std::int64_t value, bool force);
  // Ends the operation: the result text, the message window's result line, the window
  // closed.
  void StatusFinish(bool success, bool cancelled, std::uint32_t errorCount);
  void SetStatusText(std::string_view text);
  void SetRangeText(std::string_view text);
  void SetDeviceAndRange(std::string_view text, std::uint32_t first, std::uint32_t last);

  // The 100 ms refresh tick: the next step is drawn. Ticks while the window is hidden are
  // ignored, as the window's timer runs only while it is shown.
  void Tick();
  // The Cancel button: asks the running operation to stop; the window stays until the
  // operation ends it, so that its " User Break" can be read.
  void Cancel() { breakFlag_.Set(); }
  // "Push button to stop" (clicked, or Esc) while an emulation runs: presses the adapter's
  // Stop Button where the program can (`button`, the bench's); on real hardware only a
  // finger on the button ends an emulation, and this does nothing. Does nothing either
  // while no emulation shows.
  void PushStopButton(StopButtonControl* button) {
    if (button && state_.visible && !state_.cancelVisible) button->PressStopButton();
  }

  const StatusWindowState& State() const { return state_; }

 private:
  void Redraw(StatusRedraw what);
  // Whether a step may be drawn now; uses up the refresh.
  bool TakeRefresh(bool force);

  MessageLog& messages_;
  StopFlag& breakFlag_;
  StatusDisplay* display_ = nullptr;
  StatusWindowState state_;
  bool refresh_ = false;
  // What StatusBegin was given: the result line names these, whatever the labels show by
  // then.
  std::string deviceName_;
  std::uint32_t first_ = 0;
  std::uint32_t last_ = 0;
};

}  // namespace tormix
