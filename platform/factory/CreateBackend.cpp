#include "platform/Backend.h"
#include "platform/PlatformFault.h"
#include "platform/linux/LinuxBackends.h"
#include "bench/BenchBackend.h"
#include "bench/signals/SourceChoice.h"

#include <stdexcept>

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
    try {
      if (!options.busTarget.empty()) {
        profile.busTarget = bench::ParseBusTarget(options.busTarget, {}, profile.busTarget);
        profile.targetLine = 0;
        profile.socket = bench::SocketChoice::Empty;  // the target takes the socket
        profile.socketLine = 0;
        profile.adapterLine = 0;
      }
      if (!options.busTargetRate.empty()) profile.busTarget.rate = bench::ParseBitRate(options.busTargetRate);
      if (!options.busTargetLog.empty()) profile.busTarget.log = options.busTargetLog;
    } catch (const std::invalid_argument& error) {
      throw PlatformFault(std::string("target system: ") + error.what());
    }
    return std::make_unique<bench::BenchBackend>(std::move(profile));
  }
  if (options.name == "direct" || options.name == "ppdev") {
    // "auto" is the front ends' default socket (the chosen device's part); on real ports the
    // user puts the part in, so it means nothing there and is not refused.
    const bool chipNamed = !options.chip.empty() && options.chip != "auto";
    if (!options.benchProfile.empty() || !options.traceFile.empty() || chipNamed || !options.chipImage.empty() ||
        !options.signalSource.empty() || options.stopAfter || !options.busTarget.empty()) {
      throw PlatformFault("A bench profile, a line trace, the socket chip, the signal source and the Stop Button "
                          "belong to the simulated bench, not to the " + options.name + " backend");
    }
    return options.name == "direct" ? linuxpc::CreateDirectBackend(options) : linuxpc::CreatePpdevBackend(options);
  }
  throw PlatformFault("Unknown backend \"" + options.name + "\" (known: sim, direct, ppdev)");
}

bool SignalSourceNamesFile(const std::string& choice) { return bench::NamesSourceFile(choice); }

}  // namespace tormix
