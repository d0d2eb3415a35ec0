/*
 * Builds a Session on a simulated bench, either from a plain PC configuration or from the text of
 * a bench profile. Both ways end in the private constructor, which hands the backend over to the
 * session and sets the port flags from the PC's family.
 */
#include "tests/support/BenchSession.h"

namespace tormix::fixtures {

simpc::SimPcConfig BenchSession::DefaultConfig() {
  simpc::SimPcConfig config;
  config.family = PlatformFamily::Win9x;
  config.pacing = Pacing::Fast;
  config.rtcStartUnixSeconds = 1797897598;
  return config;
}

BenchSession::BenchSession(simpc::SimPcConfig config)
    : BenchSession(std::make_unique<bench::BenchBackend>(std::move(config))) {}

std::unique_ptr<BenchSession> BenchSession::WithProfile(const std::string& profileText) {
  // The default lines stand in front, so a family or memory line in profileText comes after them.
  bench::BenchProfile profile = bench::ParseBenchProfile("family = 9x\nmemory = none\n" + profileText, "test profile", ".");
  profile.pc.rtcStartUnixSeconds = DefaultConfig().rtcStartUnixSeconds;
  auto made = std::unique_ptr<BenchSession>(new BenchSession(std::make_unique<bench::BenchBackend>(std::move(profile))));
  made->session().portSettings.PrinterPortAddress = 0x378;
  // Half the number of bus accesses that fit in a second: a busCost of 1000 gives 1000000000 /
  // 2000 = 500000. The cost must not be 0.
  made->session().portSettings.Delay =
      static_cast<std::uint32_t>(simpc::kNanosecondsPerSecond / (2 * made->pc().Config().busCost));
  return made;
}

BenchSession::BenchSession(std::unique_ptr<bench::BenchBackend> backend) {
  // Kept before the move, since the session owns the backend afterwards; the pointer is good as
  // long as session_ lives.
  backend_ = backend.get();
  session_ = std::make_unique<Session>(std::move(backend), settings_, dialogs_);
  session_->DirectPortAccess = backend_->Family() == PlatformFamily::Win9x;
  session_->DriverReady = session_->DirectPortAccess;
}

}  // namespace tormix::fixtures
