/*
 * Converts between nanoseconds, pixel columns and event indexes for the span in view, and carries
 * out the zoom, scroll, selection and delete commands. A command such as ZoomIn saves the view
 * with Remember, changes start_ and width_ns_ freely, then lets Limit pull both back inside the
 * recording. total_ and blocks_ are derived from the recording, so they must be refreshed after
 * its events are replaced and before Limit or a paint relies on them. An event's time is its end:
 * event i runs from the end of event i - 1.
 */
#include "analyser/AnalyserView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tormix {
namespace {

constexpr std::int64_t kMaxTime = std::numeric_limits<std::int64_t>::max();

std::int64_t ClampedTime(std::uint64_t nanoseconds) {
  return nanoseconds > static_cast<std::uint64_t>(kMaxTime) ? kMaxTime : static_cast<std::int64_t>(nanoseconds);
}

// a * b / c without overflow in between, for 0 <= a, b and 0 < c.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A three-hour recording is 1.08e13 ns; times the scroll range of 1,000,000 that is 1.08e19,
  // already past 63 bits, hence the 128-bit product.
  __extension__ using Wide = __int128;
  const Wide result = static_cast<Wide>(a) * b / c;
  return result > kMaxTime ? kMaxTime : static_cast<std::int64_t>(result);
}

}  // namespace

AnalyserView::AnalyserView(Recording& recording) : recording_(recording) { EventsReplaced(); }

void AnalyserView::EventsReplaced() {
  blocks_.Rebuild(recording_);
  total_ = ClampedTime(recording_.Duration());
  start_ = 0;
  width_ns_ = total_;
  // Called after the new view is set, so ZoomBack cannot return to a span of the replaced
  // recording.
  Remember();
  selected_ = false;
  selStart_ = selEnd_ = 0;
  mouseIndex_ = 0;
}

void AnalyserView::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Four equal rows between margins of 20 pixels: a height of 440 gives rows of 100, low levels at
  // 120, 220, 320 and 420, and high levels 70 pixels above them.
  const long row = std::lround((height_ - 40) / 4.0);
  for (int k = 1; k <= 4; ++k) {
    low_[k - 1] = static_cast<int>(20 + k * row);
    high_[k - 1] = static_cast<int>(std::lround(low_[k - 1] - 0.7 * static_cast<double>(row)));
  }
}

std::int64_t AnalyserView::EventTime(std::int64_t event) const {
  return ClampedTime(recording_.TimeOf(recording_.SampleTimes().at(static_cast<std::size_t>(event))));
}

std::int64_t AnalyserView::FirstEventFrom(std::int64_t time) const {
  const auto& times = recording_.SampleTimes();
  if (time <= 0) return 0;
  const std::uint32_t cycle = recording_.CycleTime;
  // Without a cycle time no event can end later than 0, and the division below needs a nonzero
  // divisor.
  if (cycle == 0) return static_cast<std::int64_t>(times.size());
  // The clock of `time`, rounded up: a search on the stored clocks themselves.
  const std::uint64_t clock = (static_cast<std::uint64_t>(time) + cycle - 1) / cycle;
  // Narrowing a larger clock to 32 bits would wrap and find an early event instead of none.
  if (clock > std::numeric_limits<std::uint32_t>::max()) return static_cast<std::int64_t>(times.size());
  return std::lower_bound(times.begin(), times.end(), static_cast<std::uint32_t>(clock)) - times.begin();
}

// The inverse of PixelOf, so it rounds up. With 250 ns across 100 pixels, column 0 ends at start_
// + 3: PixelOf gives 0 for start_ + 2 and 1 for start_ + 3.
std::int64_t AnalyserView::ColumnEnd(int x) const {
  if (x >= width_ || width_ns_ <= 0) return kMaxTime;
  __extension__ using Wide = __int128;
  const Wide span = (static_cast<Wide>(x + 1) * width_ns_ + width_ - 1) / width_;
  const Wide end = start_ + span;
  return end > kMaxTime ? kMaxTime : static_cast<std::int64_t>(end);
}

std::int64_t AnalyserView::TimeAt(int x) const {
  if (width_ns_ == 0) return 0;
  if (width_ == 0) return start_;
  const long double time =
      static_cast<long double>(x) * static_cast<long double>(width_ns_) / width_ + static_cast<long double>(start_);
  // Limits the value before llround, whose result is unspecified outside 64 bits. x may be
  // negative or beyond the client width.
  if (time >= static_cast<long double>(kMaxTime)) return kMaxTime;
  if (time <= -static_cast<long double>(kMaxTime)) return -kMaxTime;
  return std::llround(time);
}

int AnalyserView::PixelOf(std::int64_t time) const {
  if (time <= start_) return 0;
  // Also catches a view width of 0, which would otherwise divide by zero below.
  if (time - start_ >= width_ns_) return width_;
  return static_cast<int>(MulDiv(time - start_, width_, width_ns_));
}

std::int64_t AnalyserView::IndexAt(int x) const {
  const std::int64_t found = FirstEventFrom(TimeAt(x));
  return found == recording_.SampleCount() ? 0 : found;
}

void AnalyserView::MouseAt(int x) {
  mouseX_ = x;
  mouseIndex_ = IndexAt(x);
}

void AnalyserView::Select(std::int64_t a, std::int64_t b) {
  const std::int64_t last = static_cast<std::int64_t>(recording_.SampleCount()) - 1;
  // With no events the upper bound would be -1, below the lower bound of 0, which std::clamp does
  // not allow.
  if (last < 0) {
    selected_ = false;
    return;
  }
  if (a > b) std::swap(a, b);
  selStart_ = std::clamp<std::int64_t>(a, 0, last);
  selEnd_ = std::clamp<std::int64_t>(b, 0, last);
  selected_ = true;
}

void AnalyserView::Remember() {
  prevStart_ = start_;
  prevWidth_ = width_ns_;
}

// Keeps the view inside the recording: at least 1 ns wide, never wider than the whole,
// starting neither before 0 nor so late that it would show time past the end.
void AnalyserView::Limit() {
  // The width goes first because the limit for start_ depends on it. For an empty recording the
  // lower bound drops to 0, keeping the bounds in order.
  width_ns_ = std::clamp<std::int64_t>(width_ns_, std::min<std::int64_t>(1, total_), total_);
  start_ = std::clamp<std::int64_t>(start_, 0, total_ - width_ns_);
}

void AnalyserView::Shift(std::int64_t by) {
  Remember();
  // Only a move to the right can overflow, as start_ is never negative here; Limit then brings the
  // capped value back to the last full view.
  start_ = by > 0 && start_ > kMaxTime - by ? kMaxTime : start_ + by;
  Limit();
}

void AnalyserView::ZoomIn() {
  Remember();
  // A quarter in and half as wide keeps the centre: 100..500 becomes 200..400, both around 300.
  start_ += width_ns_ / 4;
  width_ns_ = std::max<std::int64_t>(width_ns_ / 2, 1);
  Limit();
}

void AnalyserView::ZoomOut() {
  Remember();
  start_ -= width_ns_ / 2;
  // Falls back to the whole recording when the doubled view would begin before 0 or be wider than
  // the total. Testing against half the total also keeps the doubling from overflowing.
  if (start_ < 0 || width_ns_ > total_ / 2) {
    start_ = 0;
    width_ns_ = total_;
  } else {
    width_ns_ *= 2;
  }
  Limit();
}

void AnalyserView::ZoomAll() {
  Remember();
  start_ = 0;
  width_ns_ = total_;
}

void AnalyserView::ZoomBack() {
  // A swap, not a stack: a second ZoomBack returns to the view the first one left.
  std::swap(start_, prevStart_);
  std::swap(width_ns_, prevWidth_);
}

void AnalyserView::ZoomSelection() {
  if (!selected_) return;
  Remember();
  // The end of the preceding event is where the selection begins; event 0 has none before it and
  // uses its own end.
  start_ = EventTime(std::max<std::int64_t>(selStart_ - 1, 0));
  width_ns_ = EventTime(selEnd_) - start_;
  if (width_ns_ <= 0) width_ns_ = start_;
  Limit();
}

void AnalyserView::ZoomWindow(std::int64_t t1, std::int64_t t2) {
  Remember();
  if (t1 > t2) std::swap(t1, t2);
  start_ = t1;
  width_ns_ = t2 - t1;
  Limit();
}

void AnalyserView::GoToBegin() {
  Remember();
  start_ = 0;
}

void AnalyserView::GoToEnd() {
  Remember();
  start_ = std::max<std::int64_t>(total_ - width_ns_, 0);
}

void AnalyserView::GoToSelection() {
  if (!selected_) return;
  Remember();
  start_ = EventTime(std::max<std::int64_t>(selStart_ - 1, 0));
  Limit();
}

void AnalyserView::CenterOnMouse() {
  Remember();
  // TimeAt must see the old start_, since mouseX_ is a position in the view still on screen.
  start_ = TimeAt(mouseX_) - width_ns_ / 2;
  Limit();
}

AnalyserView::ScrollBarState AnalyserView::ScrollBar() const {
  if (total_ <= 0) return {};
  ScrollBarState state;
  // The added 1 lifts the page step above kScrollRange exactly when the whole recording is in
  // view, which disables the bar. A view of a quarter gives 250001.
  state.pageStep = static_cast<int>(std::min<std::int64_t>(MulDiv(kScrollRange, width_ns_, total_) + 1, kScrollRange + 1));
  state.position = static_cast<int>(MulDiv(kScrollRange, start_, total_));
  state.enabled = state.pageStep <= kScrollRange;
  return state;
}

void AnalyserView::ScrollTo(int position) {
  start_ = MulDiv(total_, std::clamp(position, 0, kScrollRange), kScrollRange);
  Limit();
}

bool AnalyserView::DeleteSelected() {
  if (!selected_) return false;
  const auto first = static_cast<std::size_t>(selStart_);
  const auto last = static_cast<std::size_t>(selEnd_);
  std::vector<std::uint8_t> values = recording_.SampleValues();
  std::vector<std::uint32_t> times = recording_.SampleTimes();
  std::vector<std::uint16_t> markers = recording_.SampleMarkers();
  // A loaded file's times may go back; the later events then keep theirs.
  const std::uint32_t cut = times[last] > times[first] ? times[last] - times[first] : 0;
  // Runs before the erase, while first and last still index these vectors. Clocks 10, 20, 35, 50,
  // 70 with events 1 and 2 selected give a cut of 15 and leave 10, 35, 55. Deleting a single event
  // cuts 0, so the next event takes over its time.
  for (std::size_t i = last + 1; i < times.size(); ++i) times[i] = times[i] >= cut ? times[i] - cut : 0;
  const auto from = static_cast<std::ptrdiff_t>(first);
  const auto to = static_cast<std::ptrdiff_t>(last + 1);
  values.erase(values.begin() + from, values.begin() + to);
  times.erase(times.begin() + from, times.begin() + to);
  markers.erase(markers.begin() + from, markers.begin() + to);
  recording_.SetEvents(std::move(values), std::move(times), std::move(markers));
  recording_.SetModified(true);

  blocks_.Rebuild(recording_);
  total_ = ClampedTime(recording_.Duration());
  selected_ = false;
  mouseIndex_ = 0;
  // The recording may now be shorter than the view. Limiting before Remember keeps ZoomBack inside
  // it as well.
  Limit();
  Remember();
  return true;
}

}  // namespace tormix
