// What a port access costs on the simulated PC, since every device operation on the
// bench is a long run of them.
#include <benchmark/benchmark.h>

#include "platform/simpc/SimPc.h"

namespace {

using namespace tormix;
using namespace tormix::simpc;

SimPcConfig BenchConfig() {
  SimPcConfig config;
  config.family = PlatformFamily::Nt;
  config.rtcStartUnixSeconds = 0;
  return config;
}

void BM_PortAccess(benchmark::State& state) {
  SimPc pc(BenchConfig());
  pc.InstallIoMap(pc.Config().programProcessId, IoPermissionMap::AllowAll());
  PortBus& ports = pc.ProgramPorts();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ports.In8(0x379));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PortAccess);

void BM_PortAccessCmosLoop(benchmark::State& state) {
  SimPc pc(BenchConfig());
  pc.InstallIoMap(pc.Config().programProcessId, IoPermissionMap::AllowAll());
  PortBus& ports = pc.ProgramPorts();
  for (auto _ : state) {
    ports.Out8(0x70, 0x0C);
    benchmark::DoNotOptimize(ports.In8(0x71));
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_PortAccessCmosLoop);

// Host time per virtual second of the delay loop (two clock-port reads an iteration):
// the figure that says how much faster than hardware a device operation runs on the bench.
void BM_VirtualSecondOfClockReads(benchmark::State& state) {
  SimPc pc(BenchConfig());
  pc.InstallIoMap(pc.Config().programProcessId, IoPermissionMap::AllowAll());
  PortBus& ports = pc.ProgramPorts();
  for (auto _ : state) {
    const VirtualTime end = pc.Clock().Now() + kNanosecondsPerSecond;
    while (pc.Clock().Now() < end) {
      benchmark::DoNotOptimize(ports.In8(0x70));
      benchmark::DoNotOptimize(ports.In8(0x71));
    }
  }
}
BENCHMARK(BM_VirtualSecondOfClockReads)->Unit(benchmark::kMillisecond);

}  // namespace
