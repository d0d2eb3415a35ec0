// Find of an 8-byte pattern placed at the end of a 1 GiB image, forward from the start,
// in bytes searched per second, beside the C library's memmem on the same buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string.h>
#include <vector>

#include "editor/HexSearch.h"

namespace {

using namespace tormix;

// Searches one large pseudo-random buffer for a pattern in its last 8 bytes, through HexSearch in
// both case modes and through memmem. Image() fills the buffer on first use and keeps it, so all
// the runs scan the same bytes and the fill stays outside the timed loops.
constexpr std::size_t kImageSize = std::size_t{1} << 30;
const std::vector<std::uint8_t> kPattern{'T', 'o', 'r', 'm', 'i', 'x', '!', 0x7F};

const std::vector<std::uint8_t>& Image() {
  static const std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> bytes(kImageSize);
    // The seed fixes the sequence, so the image is the same on every run. An exact match by chance
    // before the end has odds of about 2^30 in 2^64.
    std::mt19937_64 random(19);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t value = random();
      std::memcpy(bytes.data() + i, &value, 8);
    }
    // Written last, over the random bytes, at offset 1,073,741,816.
    std::memcpy(bytes.data() + kImageSize - kPattern.size(), kPattern.data(), kPattern.size());
    return bytes;
  }();
  return image;
}

void BM_HexSearchForward(benchmark::State& state) {
  const auto& image = Image();
  // Built before the loop, so preparing the pattern is not part of the figure.
  const HexSearch search(kPattern, state.range(0) != 0);
  for (auto _ : state) {
    const std::int64_t found = search.Forward(image.data(), static_cast<std::int64_t>(image.size()), 0);
    if (found != static_cast<std::int64_t>(kImageSize - kPattern.size())) state.SkipWithError("not found at the end");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kImageSize));
  state.SetLabel(state.range(0) != 0 ? "match case" : "case blind");
}
BENCHMARK(BM_HexSearchForward)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Memmem(benchmark::State& state) {
  const auto& image = Image();
  for (auto _ : state) {
    const void* found = memmem(image.data(), image.size(), kPattern.data(), kPattern.size());
    if (found != image.data() + kImageSize - kPattern.size()) state.SkipWithError("not found at the end");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kImageSize));
}
BENCHMARK(BM_Memmem)->Unit(benchmark::kMillisecond);

}  // namespace
