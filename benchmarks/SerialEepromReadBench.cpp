// Reading a whole serial EEPROM on the bench, one part of each family: the figure that
// says how fast a device operation runs on the simulated PC compared with the hardware.
#include <benchmark/benchmark.h>

#include "tests/support/RecordingDialogs.h"
#include "session/Session.h"
#include "devices/programmer.h"
#include "platform/MemoryRegistry.h"
#include "bench/BenchBackend.h"

namespace {

using namespace tormix;

void BM_SerialEepromRead(benchmark::State& state, const char* part, const char* adapter) {
  bench::BenchProfile profile = bench::ParseBenchProfile(
      std::string("family = 9x\nadapter = ") + adapter + "\nsocket = auto\nmemory = none\n", "benchmark", ".");
  profile.pc.rtcStartUnixSeconds = 0;
  auto backend = std::make_unique<bench::BenchBackend>(std::move(profile));
  bench::BenchBackend& machine = *backend;
  MemoryRegistry settings;
  RecordingDialogs dialogs;
  Session session(std::move(backend), settings, dialogs);
  session.DirectPortAccess = true;
  session.DriverReady = true;
  session.portSettings.PrinterPortAddress = 0x378;
  session.portSettings.Delay = 500'000;  // the bench's calibration at 1 µs per access
  HexDocument image;
  TProgrammerFrame programmer(session);
  programmer.SetHexEdit(&image);
  programmer.Dispatch(FindRowByName(part).value());
  TFamilyFrame& module = *programmer.Front();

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
