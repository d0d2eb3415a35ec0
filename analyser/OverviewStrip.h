#pragma once

#include <vector>

#include "analyser/AnalyserView.h"

namespace tormix {

// The overview strip under the page's scroll bar: the strip x (0 .. width) of every event
// with an input high, at round(width x its time / TotalTime), each x once and in order.
// Empty when the recording lasts no time. Found per column, so a long recording costs
// what a short one does.
std::vector<int> OverviewMarks(const AnalyserView& view, int width);

}  // namespace tormix
