// What a byte through the simulated UART costs: boot loaders and the serial programmer
// send and poll every byte through the registers, so the bench's cost per character sets
// how long their operations take on the bench.
#include <benchmark/benchmark.h>

#include "platform/simpc/SimPc.h"
#include "bench/serial/Loopback.h"

namespace {

using namespace tormix;
using namespace tormix::simpc;

// One byte out and back through a loopback plug at 115200 baud, by register polling.
void BM_UartByteRoundTrip(benchmark::State& state) {
  SimPcConfig config;
  config.family = PlatformFamily::Win9x;
  config.rtcStartUnixSeconds = 0;
  SimPc pc(config);
  bench::Loopback plug;
  pc.FindUart("COM1")->Connect(&plug);
  PortBus& ports = pc.ProgramPorts();
  const std::uint16_t base = 0x3F8;
  ports.Out8(base + 3, 0x83);
  ports.Out8(base + 0, 1);
  ports.Out8(base + 1, 0);
  ports.Out8(base + 3, 0x03);
  std::uint8_t value = 0;
  for (auto _ : state) {
    while ((ports.In8(base + 5) & 0x20) == 0) {}
    ports.Out8(base, value++);
    while ((ports.In8(base + 5) & 0x01) == 0) {}
    benchmark::DoNotOptimize(ports.In8(base));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["virtual_us_per_byte"] =
      static_cast<double>(pc.Clock().Now()) / 1000.0 / static_cast<double>(state.iterations());
  pc.FindUart("COM1")->Connect(nullptr);
}
BENCHMARK(BM_UartByteRoundTrip);

}  // namespace
