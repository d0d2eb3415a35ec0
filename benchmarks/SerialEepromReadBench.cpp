// Reading a whole serial EEPROM on the bench, one part of each family: the figure that
// says how fast a device operation runs on the simulated PC compared with the hardware.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchProgrammer.h"

namespace {

using namespace tormix;

void BM_SerialEepromRead(benchmark::State& state, const char* part, const char* adapter) {
  BenchProgrammer setup(std::string("adapter = ") + adapter + "\nsocket = auto\nmemory = none\n");
  bench::BenchBackend& machine = setup.Machine();
  HexDocument& image = setup.Image();
  setup.Programmer().Dispatch(FindRowByName(part).value());
  TFamilyFrame& module = *setup.Programmer().Front();

  const simpc::VirtualTime startTime = machine.Pc().Clock().Now();
  const std::uint64_t startAccesses = machine.Pc().Bus().AccessCount();
  for (auto _ : state) {
    if (module.Perform(DeviceOperation::Read) != OperationResult::Done) state.SkipWithError("the read failed");
  }
  const double reads = static_cast<double>(state.iterations());
  state.counters["virtual_s_per_read"] =
      static_cast<double>(machine.Pc().Clock().Now() - startTime) / 1e9 / reads;
  state.counters["accesses_per_byte"] =
      static_cast<double>(machine.Pc().Bus().AccessCount() - startAccesses) / reads / image.DataSize();
}
BENCHMARK_CAPTURE(BM_SerialEepromRead, i2c_24C02, "24C02", "i2c")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SerialEepromRead, microwire_93C46, "93C46", "microwire")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SerialEepromRead, spi8_25C040, "25C040", "spi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SerialEepromRead, spis_25C080, "25C080", "spi")->Unit(benchmark::kMillisecond);

}  // namespace
