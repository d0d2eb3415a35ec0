#pragma once

#include <cstdint>

#include "analyser/EventBlocks.h"
#include "analyser/Recording.h"

namespace tormix {

// What the analyser control shows of its recording and what the user has picked in it:
// the span of time across the client width, the view to go back to, the selected events,
// the event under the mouse, and the rows of the four traces. Times are nanoseconds in 64
// bits; event indexes are signed, so "the one before" of event 0 is -1, never a wrapped
// count. Every view the commands leave stays within the recording.
class AnalyserView {
 public:
  explicit AnalyserView(Recording& recording);

  Recording& Events() { return recording_; }
  const Recording& Events() const { return recording_; }
  const EventBlocks& Blocks() const { return blocks_; }

  // The recording's events were replaced (a capture, a load): the whole recording in view,
  // and remembered; nothing selected, no event under the mouse.
  void EventsReplaced();
  // One event's value or marker changed in place; or several events' (same count).
  void EventChanged(std::uint32_t event) { blocks_.Update(recording_, event); }
  void EventsChanged() { blocks_.Rebuild(recording_); }

  // Geometry, from the client size: the marker labels' y, and each channel's (1 .. 4) low
  // and high level.
  static constexpr int kMarkerY = 2;
  void Resize(int width, int height);
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  int LowLevel(int channel) const { return low_[channel - 1]; }
  int HighLevel(int channel) const { return high_[channel - 1]; }

  std::int64_t TotalTime() const { return total_; }
  std::int64_t ViewStart() const { return start_; }
  std::int64_t ViewWidth() const { return width_ns_; }
  std::int64_t PrevViewStart() const { return prevStart_; }
  std::int64_t PrevViewWidth() const { return prevWidth_; }

  // The end of event i in nanoseconds (beyond 2^63 - 1 it stays there).
  std::int64_t EventTime(std::int64_t event) const;
  // The first event that ends at `time` or later; SampleCount when none does.
  std::int64_t FirstEventFrom(std::int64_t time) const;
  // The time from which an event ends right of column x: those before it have
  // PixelOf(time) <= x.
  std::int64_t ColumnEnd(int x) const;

  // Client x -> time, rounded; ViewStart for a client width of 0, 0 for a view width of 0.
  std::int64_t TimeAt(int x) const;
  // Time -> client x, 0 .. ClientWidth.
  int PixelOf(std::int64_t time) const;
  // The first event that ends at TimeAt(x) or later; 0 when none does.
  std::int64_t IndexAt(int x) const;

  // The mouse over the control, at client x.
  void MouseAt(int x);
  std::int64_t MouseIndex() const { return mouseIndex_; }

  // The selection: always within the events that exist.
  bool Selected() const { return selected_; }
  std::int64_t SelStart() const { return selStart_; }
  std::int64_t SelEnd() const { return selEnd_; }
  // Selects events a .. b (either order), cut to the events there are; nothing when there
  // are none.
  void Select(std::int64_t a, std::int64_t b);
  void SelectAll() { Select(0, static_cast<std::int64_t>(recording_.SampleCount()) - 1); }
  void Deselect() { selected_ = false; }

  // The view commands. All but ZoomBack and ScrollTo remember the view first.
  void ZoomIn();
  void ZoomOut();
  void ZoomAll();
  void ZoomBack();
  void ZoomSelection();
  void ZoomWindow(std::int64_t t1, std::int64_t t2);
  void MoveLeft() { Shift(-width_ns_ / 16); }
  void MoveRight() { Shift(width_ns_ / 16); }
  void PageLeft() { Shift(-width_ns_); }
  void PageRight() { Shift(width_ns_); }
  void GoToBegin();
  void GoToEnd();
  void GoToSelection();
  void CenterOnMouse();

  // The page's scroll bar over 0 .. kScrollRange.
  static constexpr int kScrollRange = 1'000'000;
  struct ScrollBarState {
    int pageStep = 0;
    int position = 0;
    bool enabled = false;
  };
  ScrollBarState ScrollBar() const;
  // The thumb dragged to `position`: the view starts there, not remembered.
  void ScrollTo(int position);

  // Deletes the selected events: the events after them move up to close the gap, their
  // times lower by the span between the first and the last selected event's end.
  // Returns false (and does nothing) without a selection.
  bool DeleteSelected();

 private:
  void Remember();
  void Limit();
  void Shift(std::int64_t by);

  Recording& recording_;
  EventBlocks blocks_;
  int width_ = 0;
  int height_ = 0;
  int low_[4]{};
  int high_[4]{};
  std::int64_t total_ = 0;
  std::int64_t start_ = 0;
  std::int64_t width_ns_ = 0;
  std::int64_t prevStart_ = 0;
  std::int64_t prevWidth_ = 0;
  int mouseX_ = 0;
  std::int64_t mouseIndex_ = 0;
  bool selected_ = false;
  std::int64_t selStart_ = 0;
  std::int64_t selEnd_ = 0;
};

}  // namespace tormix
