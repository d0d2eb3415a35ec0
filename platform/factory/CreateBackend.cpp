#include "platform/Backend.h"
#include "platform/PlatformFault.h"
#include "platform/linux/LinuxBackend.h"
#include "sim/BenchBackend.h"

namespace tormix {

std::unique_ptr<Backend> CreateBackend(const BackendOptions& options) {
  if (options.name == "sim") {
    bench::BenchProfile profile = options.benchProfile.empty() ? bench::BenchProfile{} : bench::ReadBenchProfile(options.benchProfile);
    profile.pc.pacing = options.pacing;
    if (!options.traceFile.empty()) profile.traceFile = options.traceFile;
    return std::make_unique<bench::BenchBackend>(std::move(profile));
  }
  if (options.name == "linux") {
    if (!options.benchProfile.empty() || !options.traceFile.empty()) {
      throw PlatformFault("A bench profile and a line trace belong to the simulated bench, not to the linux backend");
    }
    return linuxpc::CreateLinuxBackend(options);
  }
  throw PlatformFault("Unknown backend \"" + options.name + "\" (known: sim, linux)");
}

}  // namespace tormix
