#pragma once

#include <memory>

#include "tests/support/RecordingDialogs.h"
#include "session/Session.h"
#include "platform/MemoryRegistry.h"
#include "platform/simpc/SimPc.h"
#include "bench/BenchBackend.h"

namespace tormix::fixtures {

// A session on a fresh simulated PC with recorded dialogs and an in-memory settings store:
// what most tests of the program's side start from.
class BenchSession {
 public:
  explicit BenchSession(simpc::SimPcConfig config = DefaultConfig());
  // The same on the bench a profile's text describes (its PC as DefaultConfig() unless the
  // text says otherwise), with `Delay` set from the bench's bus cost as a calibration
  // would find it.
  static std::unique_ptr<BenchSession> WithProfile(const std::string& profileText);

  // The 9x family, so the process may touch every port without the driver; fast pacing; the
  // clock starting at a fixed date.
  static simpc::SimPcConfig DefaultConfig();

  Session& session() { return *session_; }
  simpc::SimPc& pc() { return backend_->Pc(); }
  bench::BenchBackend& backend() { return *backend_; }
  RecordingDialogs& dialogs() { return dialogs_; }
  MemoryRegistry& settings() { return settings_; }
  simpc::VirtualTime Now() { return pc().Clock().Now(); }

 private:
  MemoryRegistry settings_;
  RecordingDialogs dialogs_;
  explicit BenchSession(std::unique_ptr<bench::BenchBackend> backend);
  bench::BenchBackend* backend_;
  std::unique_ptr<Session> session_;
};

}  // namespace tormix::fixtures
