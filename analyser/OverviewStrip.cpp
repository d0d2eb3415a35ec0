#include "analyser/OverviewStrip.h"

#include <algorithm>

namespace tormix {

std::vector<int> OverviewMarks(const AnalyserView& view, int width) {
  std::vector<int> marks;
  const Recording& recording = view.Events();
  const std::int64_t total = view.TotalTime();
  const std::int64_t count = recording.SampleCount();
  if (total <= 0 || width <= 0 || !view.Blocks().Covers(recording)) return marks;
  __extension__ using Wide = __int128;
  // Column c holds the times t with c - 1/2 <= width * t / total < c + 1/2, that is
  // 2 * width * t >= (2c - 1) * total: the first time of column c rounded up.
  auto columnStart = [&](int c) -> std::int64_t {
    if (c <= 0) return 0;
    const Wide numerator = static_cast<Wide>(2 * c - 1) * total;
    return static_cast<std::int64_t>((numerator + 2 * width - 1) / (2 * static_cast<Wide>(width)));
  };
  std::int64_t first = 0;
  for (int c = 0; c <= width && first < count; ++c) {
    const std::int64_t next = c == width ? count : std::max(first, view.FirstEventFrom(columnStart(c + 1)));
    if (next > first &&
        (view.Blocks().AnyHigh(recording, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(next)) & 0xF0) != 0) {
      marks.push_back(c);
    }
    first = next;
  }
  return marks;
}

}  // namespace tormix
