// What the driver's loops cost in host time on the simulated PC: the timing read keeps the
// calibration waiting for its whole length, three to four virtual seconds of clock reads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "driver/abi/tormixio.h"
#include "platform/simpc/SimPc.h"

namespace {

using namespace tormix;
using namespace tormix::simpc;

// Starts the driver as a service on a simulated PC, opens its device and times a pair of calls:
// the control request that hands over the port and clock word, then the read that returns the
// counts. The service has to be running before the device is opened.
void BM_DriverTimingRead(benchmark::State& state) {
  SimPcConfig config;
  // A fixed start gives the simulated clock the same date on every run.
  config.rtcStartUnixSeconds = 0;
  SimPc pc(config);
  ServiceManager& services = pc.Services();
  const ServiceHandle manager = services.OpenManager(serviceaccess::kManagerAllAccess);
  ServiceConfig driver;
  driver.name = "tormixio";
  driver.binaryPath = std::string(TORMIX_PROGRAM_DIR) + "/tormixio.so";
  const ServiceHandle service = services.CreateService(manager, driver, serviceaccess::kServiceAllAccess);
  if (!services.StartService(service)) {
    state.SkipWithError("the driver did not start");
    return;
  }
  const FileHandle handle = pc.Files().Open("\\\\.\\tormixio");
  namespace abi = tormixio;
  std::uint8_t setup[abi::setuptiming::kBytes];
  abi::StoreU16(setup + abi::setuptiming::kPort, 0x378);
  abi::StoreU16(setup + abi::setuptiming::kClockWord, 0x0070);
  std::uint32_t returned = 0;
  std::uint8_t counts[abi::timingread::kBytes];
  for (auto _ : state) {
    // Sent again before each read, so every pass times the same pair of calls.
    pc.Files().DeviceControl(handle, abi::IOCTL_SETUP_TIMING, setup, sizeof setup, nullptr, 0, &returned);
    pc.Files().Read(handle, counts, sizeof counts, &returned);
    benchmark::DoNotOptimize(counts);
  }
  // The SimPc is made anew on each call of this function, so the total covers this run alone,
  // driver start included.
  state.counters["accesses_per_read"] =
      benchmark::Counter(static_cast<double>(pc.Bus().AccessCount()) / static_cast<double>(state.iterations()));
  pc.Files().Close(handle);
}
BENCHMARK(BM_DriverTimingRead)->Unit(benchmark::kMillisecond);

}  // namespace
