// A capture on the bench with the program's own loop. The source's clock gives 1000 changes
// (500 periods); the difference between a short and a long capture is the host time of the
// samples alone (the power-on and power-off waits cost the same in both), which the signal
// source must keep constant per sample however long the capture runs.
#include <benchmark/benchmark.h>

#include "analyser/Capture.h"
#include "tests/support/BenchSession.h"

namespace {

using namespace tormix;

// Captures `state.range(0)` changes of a 4 us clock (two samples per level).
void BM_CaptureClockSource(benchmark::State& state) {
  const auto bench = fixtures::BenchSession::WithProfile("source = clock 4us\nstop-button = never\n");
  Session& session = bench->session();
  const auto changes = static_cast<std::uint32_t>(state.range(0));
  std::int64_t samples = 0;
  for (auto _ : state) {
    Recording recording;
    if (!RunCapture(session, recording, changes + 1)) state.SkipWithError("capture failed");
    samples += recording.SampleTimes().back();
  }
  state.counters["samples"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CaptureClockSource)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
