// The compare window's compare: two 16 MiB images that differ at every byte (the list of
// 31999 lines included), and two equal 256 MiB images beside memcmp on the same buffers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "editor/compare.h"

namespace {

using namespace tormix;

// Times CompareImages at its two extremes and sets memcmp beside the equal case as the yardstick.
// The buffers live in function-local statics, so each is filled once, ahead of the timed loop that
// first needs it, and the two equal-image benchmarks read the same pair. Each loop checks the
// result, so a wrong answer ends as an error and not as a good figure.
std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) { return std::vector<std::uint8_t>(size, value); }

void BM_CompareAllDifferent16MiB(benchmark::State& state) {
  constexpr std::size_t kSize = std::size_t{16} << 20;
  static const std::vector<std::uint8_t> first = Filled(kSize, 0x00), second = Filled(kSize, 0xFF);
  for (auto _ : state) {
    const CompareResult result = CompareImages(first, second);
    // The count has to cover all 16,777,216 bytes although the list stops at kMaxCompareLines.
    if (result.count != kSize || result.lines.size() != kMaxCompareLines) state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(result.lines.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_CompareAllDifferent16MiB)->Unit(benchmark::kMillisecond);

constexpr std::size_t kEqualSize = std::size_t{256} << 20;

const std::vector<std::uint8_t>& EqualFirst() {
  static const std::vector<std::uint8_t> bytes = Filled(kEqualSize, 0x5A);
  return bytes;
}
// A second buffer with the same fill: one buffer passed twice could be found equal from its
// address alone.
const std::vector<std::uint8_t>& EqualSecond() {
  static const std::vector<std::uint8_t> bytes = Filled(kEqualSize, 0x5A);
  return bytes;
}

void BM_CompareEqual256MiB(benchmark::State& state) {
  const auto& first = EqualFirst();
  const auto& second = EqualSecond();
  for (auto _ : state) {
    const CompareResult result = CompareImages(first, second);
    if (result.count != 0) state.SkipWithError("differences found");
    benchmark::DoNotOptimize(result.count);
  }
  // Counts one image's size per pass though two are read; the memcmp benchmark counts alike, so
  // the rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEqualSize));
}
BENCHMARK(BM_CompareEqual256MiB)->Unit(benchmark::kMillisecond);

void BM_MemcmpEqual256MiB(benchmark::State& state) {
  const auto& first = EqualFirst();
  const auto& second = EqualSecond();
  for (auto _ : state) {
    const int order = std::memcmp(first.data(), second.data(), kEqualSize);
    if (order != 0) state.SkipWithError("differences found");
    benchmark::DoNotOptimize(order);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEqualSize));
}
BENCHMARK(BM_MemcmpEqual256MiB)->Unit(benchmark::kMillisecond);

}  // namespace
