/*
 * Reduces the events in view to one drawing step per pixel column. PlanTraces finds the first and
 * last event by time, then jumps from column to column and asks the view's blocks for changes and
 * markers within each range.
 */
#include "analyser/TracePlan.h"

#include <algorithm>

namespace tormix {

TracePlan PlanTraces(const AnalyserView& view) {
  TracePlan plan;
  const Recording& recording = view.Events();
  const std::int64_t count = recording.SampleCount();
  if (count == 0 || !view.Blocks().Covers(recording)) return plan;
  const auto& values = recording.SampleValues();
  const std::int64_t first = view.FirstEventFrom(view.ViewStart());
  if (first == count) return plan;
  const std::int64_t end = view.ViewWidth() > 0 ? view.ViewStart() + view.ViewWidth() : view.ViewStart();
  // FirstEventFrom gives count when no event reaches the view's end; the last event then closes
  // the plan.
  const std::int64_t last = std::min(view.FirstEventFrom(end), count - 1);
  if (first > 0) plan.startValue = values[static_cast<std::size_t>(first - 1)];

  int lastX = 0;
  for (std::int64_t i = first; i <= last;) {
    TraceStep step;
    step.x = view.PixelOf(view.EventTime(i));
    // The events past i that end in the same column.
    const std::int64_t next = std::clamp(view.FirstEventFrom(view.ColumnEnd(step.x)), i + 1, last + 1);
    const auto from = static_cast<std::uint32_t>(i);
    const auto to = static_cast<std::uint32_t>(next);
    step.first = values[from];
    step.last = values[to - 1];
    step.changing = view.Blocks().Changing(recording, from, to);
    // Both ends of the selection are inclusive: a step of events 4 to 6 overlaps a selection of 6
    // to 9.
    step.selected = view.Selected() && view.SelStart() < next && view.SelEnd() >= i;
    if (const auto marked = view.Blocks().FirstMarker(recording, from, to)) {
      step.marker = recording.SampleMarkers()[*marked];
      // The first event's label sits halfway along its trace: from 10 to 30 gives 20. A later
      // event starts and ends in this column.
      step.markerX = *marked == from ? lastX + (step.x - lastX) / 2 : step.x;
    }
    plan.steps.push_back(step);
    lastX = step.x;
    i = next;
  }
  return plan;
}

}  // namespace tormix
