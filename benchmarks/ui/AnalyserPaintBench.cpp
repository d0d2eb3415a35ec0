// One paint of the analyser control, offscreen, at 1000 x 300 pixels: the whole recording,
// 10 000 events in view, and 100; for ten million events and for a thousand. A paint must
// stay well under a frame (16 ms) however long the recording is. Beside it, the marks of
// the page's overview strip.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "analyser/OverviewStrip.h"
#include "analyser/ui/Analyser.h"
#include "tests/support/BenchSession.h"
#include "benchmarks/ui/OffscreenApplication.h"

namespace {

using namespace tormix;

// `count` events of 1 us; the inputs change in a pattern that keeps every trace busy.
Recording Busy(std::uint32_t count) {
  Recording recording(1000);
  std::vector<std::uint8_t> values(count);
  std::vector<std::uint32_t> times(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    values[i] = static_cast<std::uint8_t>((i * 0x35u + (i >> 3)) & 0xF0);
    times[i] = i + 1;
  }
  recording.SetEvents(std::move(values), std::move(times));
  return recording;
}

// range(0): events; range(1): events in view, 0 for all of them.
void BM_AnalyserPaint(benchmark::State& state) {
  OffscreenApplication();
  static fixtures::BenchSession bench;
  Recording recording = Busy(static_cast<std::uint32_t>(state.range(0)));
  TAnalyser control(bench.session(), recording);
  control.resize(1000, 300);
  control.View().Resize(1000, 300);
  if (state.range(1) != 0) {
    const std::int64_t middle = control.View().TotalTime() / 2;
    control.View().ZoomWindow(middle, middle + state.range(1) * 1000);
  }
  const int position = control.View().ScrollBar().position;
  for (auto _ : state) {
    control.ScrollTo(position);  // the same view, painted again from the events
    const QPixmap picture = control.grab();
    benchmark::DoNotOptimize(picture.cacheKey());
  }
}
BENCHMARK(BM_AnalyserPaint)
    ->Args({10'000'000, 0})
    ->Args({10'000'000, 10'000})
    ->Args({10'000'000, 100})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

// The overview strip's marks over 800 pixels.
void BM_AnalyserOverview(benchmark::State& state) {
  Recording recording = Busy(static_cast<std::uint32_t>(state.range(0)));
  AnalyserView view(recording);
  for (auto _ : state) benchmark::DoNotOptimize(OverviewMarks(view, 800).size());
}
BENCHMARK(BM_AnalyserOverview)->Arg(10'000'000)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
