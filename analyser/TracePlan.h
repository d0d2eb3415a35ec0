#pragma once

#include <cstdint>
#include <vector>

#include "analyser/AnalyserView.h"

namespace tormix {

// What the traces of the events in view come to on the screen: one step for each pixel
// column that events end in, however many they are. A step's first event's levels run
// from the previous step's x to this x; an input that changes among the step's events
// draws a full-height line at x; the step ends at its last event's levels.
struct TraceStep {
  int x = 0;
  std::uint8_t first = 0;     // value of the step's first event
  std::uint8_t last = 0;      // value of its last
  std::uint8_t changing = 0;  // value bits that differ among its events
  bool selected = false;      // one of its events is selected
  std::uint16_t marker = 0;   // its first marker, 0 for none
  int markerX = 0;            // where that marker's label is centred
};

struct TracePlan {
  std::uint8_t startValue = 0;  // the levels at the left edge
  std::vector<TraceStep> steps;
};

// The events from the first that ends at or after the view's start through the first that
// ends at or after its end; found by binary search, so the cost follows the client width,
// not the recording's length.
TracePlan PlanTraces(const AnalyserView& view);

}  // namespace tormix
