// What the base unit adds to a port access: every clock edge of a device protocol is a
// data-register write that the adapter routes to the socket, and a status read that
// samples it.
#include <benchmark/benchmark.h>

#include "bench/BenchBackend.h"

namespace {

using namespace tormix;

bench::BenchProfile AdapterProfile(const char* trace) {
  bench::BenchProfile profile;
  profile.pc.family = PlatformFamily::Win9x;
  profile.pc.rtcStartUnixSeconds = 0;
  profile.adapter = "i2c";
  profile.traceFile = trace;
  return profile;
}

void ClockEdges(benchmark::State& state, const char* trace) {
  bench::BenchBackend bench(AdapterProfile(trace));
  PortBus& ports = bench.Ports();
  ports.Out8(0x37A, 0x01);
  std::uint8_t data = 0;
  for (auto _ : state) {
    data ^= 0x10;  // SCL
    ports.Out8(0x378, data);
    benchmark::DoNotOptimize(ports.In8(0x379));
  }
  state.SetItemsProcessed(2 * state.iterations());
}

void BM_BaseUnitClockEdge(benchmark::State& state) { ClockEdges(state, ""); }
BENCHMARK(BM_BaseUnitClockEdge);

void BM_BaseUnitClockEdgeTraced(benchmark::State& state) { ClockEdges(state, "/dev/null"); }
BENCHMARK(BM_BaseUnitClockEdgeTraced);

}  // namespace
