// The EEPROM emulator answering the bench's target system: a 24C02 read sequentially, all
// 256 bytes at a 10 kHz bit clock (about 0.23 s of bench time plus the supply's waits),
// fast pacing. One poll of the emulator is one 1 µs bus access, so the goal of a fifth of
// the bench time in host time is about 200 ns of host time per poll.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include "benchmarks/BenchProgrammer.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace tormix;

void BM_EmulatorSequentialRead(benchmark::State& state) {
  const fixtures::TempDirectory files;
  const std::string script = files.File("target.txt");
  std::ofstream(script) << "S A0 00 S A1 r256 P\n";
  BenchProgrammer setup("memory = none\ntarget = i2c " + script + "\n");
  bench::BenchBackend& machine = setup.Machine();
  const DeviceRow row = FindRowByName("24C02").value();
  TFamilyFrame& module = *setup.Programmer().ModuleFor("i2cn");

  double hostSeconds = 0;
  simpc::VirtualTime virtualTime = 0;
  std::uint64_t accesses = 0;
  for (auto _ : state) {
    std::vector<std::string> lines;
    const simpc::VirtualTime startTime = machine.Pc().Clock().Now();
    const std::uint64_t startAccesses = machine.Pc().Bus().AccessCount();
    const auto start = std::chrono::steady_clock::now();
    if (module.Emulate(row, lines) != OperationResult::Done) state.SkipWithError("the emulation failed");
    hostSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    virtualTime += machine.Pc().Clock().Now() - startTime;
    accesses += machine.Pc().Bus().AccessCount() - startAccesses;
    if (lines.size() < 260) state.SkipWithError("the target did not read 256 bytes");
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["virtual_s_per_run"] = static_cast<double>(virtualTime) / 1e9 / runs;
  state.counters["host_per_virtual"] = hostSeconds / (static_cast<double>(virtualTime) / 1e9);
  state.counters["polls_per_s"] = static_cast<double>(accesses) / hostSeconds;
}
BENCHMARK(BM_EmulatorSequentialRead)->Unit(benchmark::kMillisecond);

}  // namespace
