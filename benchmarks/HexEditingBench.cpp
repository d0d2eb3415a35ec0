// Undo and redo of a fill over 100 MiB: taking the step back writes the range once from the
// step's copy, with no move of the image around it.
#include <benchmark/benchmark.h>

#include "editor/HexDocument.h"

namespace {

using namespace tormix;

void BM_UndoRedoFill(benchmark::State& state) {
  constexpr std::int32_t kSize = 100 << 20;
  HexDocument document;
  document.NewImage("Untitled1", kSize - 1);
  document.Select(0, kSize - 1);
  document.FillCounter();
  for (auto _ : state) {
    document.History().Undo();
    document.History().Redo();
  }
  // Two range writes per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kSize);
}
BENCHMARK(BM_UndoRedoFill)->Unit(benchmark::kMillisecond);

}  // namespace
