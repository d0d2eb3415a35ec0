// Saving and loading a recording file of ten million events: each must stay under half a
// second, which bulk writes and block reads give and a call per record would not.
#include <benchmark/benchmark.h>

#include "analyser/LtfFile.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

// Builds a large recording in memory, then times WriteLtf on it and LoadRecording on the file made
// from it. Building the recording, and for the load writing the file, is done before the timed
// loop.
constexpr std::uint32_t kEvents = 10'000'000;

Recording LargeRecording() {
  std::vector<std::uint8_t> values(kEvents);
  std::vector<std::uint32_t> times(kEvents);
  std::vector<std::uint16_t> markers(kEvents);
  for (std::uint32_t i = 0; i < kEvents; ++i) {
    // The high four bits step through 0x00, 0x10 to 0xF0 and start again, so each event differs
    // from the one before.
    values[i] = static_cast<std::uint8_t>((i * 0x10) & 0xF0);
    // Times run 1, 4, 7 and so on up to 29,999,998, well inside 32 bits.
    times[i] = 3 * i + 1;
    // Every thousandth event gets a two-letter marker packed as 0x4D4B, which makes 10,000
    // markers.
    markers[i] = i % 1000 == 0 ? static_cast<std::uint16_t>(('M' << 8) | 'K') : 0;
  }
  Recording recording(1000);
  recording.SetEvents(std::move(values), std::move(times), std::move(markers));
  return recording;
}

void BM_SaveTenMillionEvents(benchmark::State& state) {
  const Recording recording = LargeRecording();
  fixtures::TempDirectory dir;
  const std::string path = dir.File("large.ltf");
  for (auto _ : state) {
    const FileResult saved = WriteLtf(recording, path);
    if (!saved) state.SkipWithError(saved.problem.c_str());
  }
  // Counts 80,000,256 bytes per pass: 256 plus eight for each event.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (256 + 8ll * kEvents));
}
BENCHMARK(BM_SaveTenMillionEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadTenMillionEvents(benchmark::State& state) {
  fixtures::TempDirectory dir;
  const std::string path = dir.File("large.ltf");
  if (!WriteLtf(LargeRecording(), path)) state.SkipWithError("could not write the file");
  for (auto _ : state) {
    // A fresh recording for each pass, so nothing loaded earlier is reused.
    Recording recording;
    if (!LoadRecording(recording, path) || recording.SampleCount() != kEvents) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(recording.SampleTimes().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (256 + 8ll * kEvents));
}
BENCHMARK(BM_LoadTenMillionEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tormix
