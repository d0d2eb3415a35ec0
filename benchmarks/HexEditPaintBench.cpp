// The hex editor control's paint of the rows in view, offscreen, for images of 1 KiB,
// 1 MiB and 1 GiB: each paint follows a scroll of one row, so the figure is the cost of
// scrolling, which must not grow with the image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <cstdlib>
#include <memory>
#include <random>

#include "editor/ui/XHexEdit.h"
#include "tests/support/BenchSession.h"
#include "benchmarks/ui/OffscreenApplication.h"

namespace {

using namespace tormix;

void BM_HexEditPaint(benchmark::State& state) {
  OffscreenApplication();
  fixtures::BenchSession bench;
  TXHexEdit edit(bench.session());
  edit.resize(640, 480);
  const auto size = static_cast<std::int32_t>(state.range(0));
  edit.NewImage("Untitled1", size - 1);
  std::mt19937 random(18);
  std::uint8_t* data = edit.Document().Data();
  for (std::int32_t i = 0; i < size; i += 4096) data[i] = static_cast<std::uint8_t>(random());
  // Every byte of the rows that will be shown differs, so no paint is cheaper than another.
  const std::int32_t middle = size / 2 - size / 2 % 16;
  for (std::int32_t i = middle; i < std::min(size, middle + 4096); ++i) data[i] = static_cast<std::uint8_t>(random());
  edit.Document().Select(middle + 40, middle + 200);
  QImage target(edit.viewport()->size(), QImage::Format_RGB32);
  QScrollBar& vertical = *edit.verticalScrollBar();
  const int start = std::min(middle, vertical.maximum());
  int step = 0;
  for (auto _ : state) {
    vertical.setValue(start + (step++ % 64) * 16);
    edit.viewport()->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.SetLabel(std::to_string(edit.Layout().VisibleRows()) + " rows");
}
BENCHMARK(BM_HexEditPaint)->Arg(1 << 10)->Arg(1 << 20)->Arg(1 << 30)->Unit(benchmark::kMicrosecond);

}  // namespace
