#include "tests/support/BenchSession.h"

namespace tormix::testing {

simpc::SimPcConfig BenchSession::DefaultConfig() {
  simpc::SimPcConfig config;
  config.family = PlatformFamily::Win9x;
  config.pacing = Pacing::Fast;
  config.rtcStartUnixSeconds = 1797897598;
  return config;
}

BenchSession::BenchSession(simpc::SimPcConfig config) {
  auto backend = std::make_unique<bench::BenchBackend>(std::move(config));
  backend_ = backend.get();
  session_ = std::make_unique<Session>(std::move(backend), settings_, dialogs_);
  session_->DirectPortAccess = backend_->Family() == PlatformFamily::Win9x;
  session_->DriverReady = session_->DirectPortAccess;
}

}  // namespace tormix::testing
