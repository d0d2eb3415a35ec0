/*
 * Builds the status window's state while an operation runs from StatusBegin through its steps to
 * StatusFinish, and hands it to the display if one is attached. Steps are drawn only after Tick
 * has set the refresh flag, and each drawn step uses it up. StatusFinish logs the result before it
 * closes the window.
 */
#include "session/status/StatusReporter.h"

#include <algorithm>

#include "session/Format.h"

namespace tormix {

std::optional<double> ProgressOf(const StatusWindowState& state) {
  if (!state.offset) return std::nullopt;
  if (state.last < state.first) return 1.0;
  // Both ends of the range count: offset 0x0F in 0x00..0x1F gives 16 / 32 = 0.5. Doubles are
  // needed because a full 32-bit range has one more offset than an unsigned 32-bit value can hold.
  const double done = static_cast<double>(*state.offset) - state.first + 1.0;
  return std::clamp(done / (static_cast<double>(state.last) - state.first + 1.0), 0.0, 1.0);
}

void StatusReporter::StatusBegin(OperationCode code, std::string_view deviceName, std::uint32_t first,
                                 std::uint32_t last) {
  deviceName_ = deviceName;
  first_ = first;
  last_ = last;
  state_.code = code;
  state_.statusText = StatusText(code);
  state_.text = state_.statusText;
  state_.deviceLabel = deviceName;
  state_.rangeLabel = RangeText(first, last);
  state_.first = first;
  state_.last = last;
  state_.offset.reset();
  state_.cancelVisible = code != OperationCode::Emulating;
  state_.visible = true;
  // The refresh timer starts with the window: the first step waits for its first tick.
  refresh_ = false;
  if (display_) display_->Show(state_);
}

void StatusReporter::StatusStep(std::uint32_t offset) {
  // A dropped step leaves the state untouched, so text and offset keep describing what was last
  // drawn.
  if (!TakeRefresh(false)) return;
  state_.text = state_.statusText + " " + FormatHex(offset, 2);
  state_.offset = offset;
  Redraw(StatusRedraw::Progress);
}

void StatusReporter::StatusStepDecimal(std::int64_t value, bool force) {
  if (!TakeRefresh(force)) return;
  state_.text = state_.statusText + " " + std::to_string(value);
  // The value is a count, not a place in the range, so ProgressOf must report none.
  state_.offset.reset();
  Redraw(StatusRedraw::Progress);
}

void StatusReporter::StatusFinish(bool success, bool cancelled, std::uint32_t errorCount) {
  state_.text = state_.statusText + ResultText(state_.code, success, cancelled, errorCount);
  // The line goes into the message window while the result is still on the status window.
  messages_.LogResult(state_.code, deviceName_, errorCount, last_, first_, cancelled, success);
  messages_.SelectLastLine();
  // A finish with no window open still logs its line but closes nothing.
  const bool wasVisible = state_.visible;
  state_.visible = false;
  refresh_ = false;
  if (display_ && wasVisible) display_->Close(state_);
}

void StatusReporter::SetStatusText(std::string_view text) {
  state_.statusText = text;
  state_.text = state_.statusText;
  state_.offset.reset();
  Redraw(StatusRedraw::Text);
}

void StatusReporter::SetRangeText(std::string_view text) {
  state_.rangeLabel = text;
  Redraw(StatusRedraw::Labels);
}

void StatusReporter::SetDeviceAndRange(std::string_view text, std::uint32_t first, std::uint32_t last) {
  state_.rangeLabel = RangeText(first, last);
  state_.deviceLabel = text;
  state_.first = first;
  state_.last = last;
  state_.offset.reset();
  Redraw(StatusRedraw::Labels);
}

void StatusReporter::Tick() {
  if (state_.visible) refresh_ = true;
}

void StatusReporter::Redraw(StatusRedraw what) {
  if (display_ && state_.visible) display_->Redraw(state_, what);
}

bool StatusReporter::TakeRefresh(bool force) {
  if (!refresh_ && !force) return false;
  // A forced step uses up a pending tick too, so the next unforced one waits for another.
  refresh_ = false;
  return true;
}

}  // namespace tormix
