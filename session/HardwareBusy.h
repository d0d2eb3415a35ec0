#pragma once

#include "session/Session.h"

namespace tormix {

// Claims the session's hardware for one operation and gives it back however the
// operation ends. When another activity holds it, the scope is not claimed and the
// operation must not start.
class HardwareBusyScope {
 public:
  explicit HardwareBusyScope(Session& session) : session_(session), claimed_(session.TryClaimHardware()) {}
  ~HardwareBusyScope() {
    if (claimed_) session_.ReleaseHardware();
  }
  HardwareBusyScope(const HardwareBusyScope&) = delete;
  HardwareBusyScope& operator=(const HardwareBusyScope&) = delete;

  bool Claimed() const { return claimed_; }

 private:
  Session& session_;
  bool claimed_;
};

}  // namespace tormix
