// The script editor's message pane taking 100 000 lines as a script sends them within a
// second: in the batches of its 50 ms timer (twenty of 5 000 lines), offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "script/ui/MessagePane.h"
#include "benchmarks/ui/OffscreenApplication.h"

namespace {

void MessagePaneLines(benchmark::State& state) {
  tormix::OffscreenApplication();
  tormix::TMessagePane pane;
  pane.resize(600, 200);
  pane.show();
  constexpr int kLines = 100'000;
  constexpr int kBatches = 1000 / tormix::TMessagePane::kBatchMilliseconds;
  for (auto _ : state) {
    pane.Clear();
    for (int batch = 0; batch < kBatches; ++batch) {
      for (int line = 0; line < kLines / kBatches; ++line) pane.AddLine("AddMsgDebug line " + std::to_string(line));
      pane.Flush();
      QApplication::processEvents();
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(MessagePaneLines)->Unit(benchmark::kMillisecond);
