// Reading a whole 24C02 on the bench: the figure that says how fast a device operation
// runs on the simulated PC compared with the hardware.
#include <benchmark/benchmark.h>

#include "tests/support/RecordingDialogs.h"
#include "session/Session.h"
#include "devices/eeprom/i2c.h"
#include "devices/programmer.h"
#include "platform/MemoryRegistry.h"
#include "bench/BenchBackend.h"

namespace {

using namespace tormix;

// Times whole-device reads through the programmer's own I2C module on a simulated bench, and
// reports the virtual seconds and bus accesses that each read took beside the host time. The
// session is set up by hand with port, delay and driver state before the programmer is built on
// it.
void BM_I2cRead24C02(benchmark::State& state) {
  bench::BenchProfile profile = bench::ParseBenchProfile("family = 9x\nadapter = i2c\nsocket = auto\nmemory = none\n",
                                                         "benchmark", ".");
  profile.pc.rtcStartUnixSeconds = 0;
  auto backend = std::make_unique<bench::BenchBackend>(std::move(profile));
  // Taken before the move below, which leaves the pointer empty; the reference is good while the
  // session keeps the backend.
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
  programmer.Dispatch(FindRowByName("24C02").value());
  auto& module = *dynamic_cast<TI2CFrame*>(programmer.Front());

  // Starting values, subtracted below so that the setup's time and accesses don't count.
  const simpc::VirtualTime startTime = machine.Pc().Clock().Now();
  const std::uint64_t startAccesses = machine.Pc().Bus().AccessCount();
  for (auto _ : state) {
    if (!module.ReadDevice()) state.SkipWithError("the read failed");
  }
  const double reads = static_cast<double>(state.iterations());
  state.counters["virtual_s_per_read"] =
      static_cast<double>(machine.Pc().Clock().Now() - startTime) / 1e9 / reads;
  // A 24C02 holds 256 bytes, hence the last divisor.
  state.counters["accesses_per_byte"] =
      static_cast<double>(machine.Pc().Bus().AccessCount() - startAccesses) / reads / 256;
}
BENCHMARK(BM_I2cRead24C02)->Unit(benchmark::kMillisecond);

}  // namespace
