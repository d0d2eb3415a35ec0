#include "platform/Backend.h"
#include "platform/PlatformFault.h"
#include "platform/linux/LinuxBackend.h"
#include "bench/BenchBackend.h"

namespace tormix {

std::unique_ptr<Backend> CreateBackend(const BackendOptions& options) {
  if (options.name == "sim") {
    bench::BenchProfile profile = options.benchProfile.empty() ? bench::BenchProfile{} : bench::ReadBenchProfile(options.benchProfile);
    profile.pc.pacing = options.pacing;
    if (!options.traceFile.empty()) profile.traceFile = options.traceFile;
    if (!options.chipImage.empty()) profile.chipImage = options.chipImage;
    if (options.chip == "auto") {
      profile.socket = bench::SocketChoice::Auto;
    } else if (options.chip == "none") {
      profile.socket = bench::SocketChoice::Empty;
    } else if (!options.chip.empty()) {
      profile.socket = bench::SocketChoice::Part;
      profile.socketPart = options.chip;
      profile.adapterLine = 0;  // the part brings its adapter
      profile.socketLine = 0;
    }
    const bool socketFree = profile.socket == bench::SocketChoice::Empty && profile.signalSource.empty();
    const std::string& source = !options.signalSource.empty() ? options.signalSource
                                : socketFree                   ? options.defaultSignalSource
                                                               : options.signalSource;
    if (!source.empty()) {
      profile.signalSource = source;
      profile.sourceLine = 0;
      profile.socket = bench::SocketChoice::Empty;  // the source takes the socket
      profile.socketLine = 0;
      profile.adapterLine = 0;
    }
    if (options.stopAfter) {
      profile.stopPresses = {{bench::StopPress::Clock::SourceStart, options.stopAfter}};
      profile.stopButtonLine = 0;
    }
    return std::make_unique<bench::BenchBackend>(std::move(profile));
  }
  if (options.name == "linux") {
    if (!options.benchProfile.empty() || !options.traceFile.empty() || !options.chip.empty() || !options.chipImage.empty() ||
        !options.signalSource.empty() || options.stopAfter) {
      throw PlatformFault("A bench profile, a line trace, the socket chip, the signal source and the Stop Button belong to the simulated bench, not to the linux backend");
    }
    return linuxpc::CreateLinuxBackend(options);
  }
  throw PlatformFault("Unknown backend \"" + options.name + "\" (known: sim, linux)");
}

}  // namespace tormix
