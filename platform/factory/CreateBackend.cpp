#include "platform/Backend.h"
#include "platform/PlatformFault.h"
#include "platform/linux/LinuxBackend.h"
#include "sim/BenchBackend.h"

namespace tormix {

std::unique_ptr<Backend> CreateBackend(const BackendOptions& options) {
  if (options.name == "sim") {
    simpc::SimPcConfig config;
    config.pacing = options.pacing;
    return std::make_unique<bench::BenchBackend>(std::move(config));
  }
  if (options.name == "linux") return linuxpc::CreateLinuxBackend(options);
  throw PlatformFault("Unknown backend \"" + options.name + "\" (known: sim, linux)");
}

}  // namespace tormix
