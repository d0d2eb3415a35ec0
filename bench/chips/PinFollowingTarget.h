#pragma once

#include "bench/target/Target.h"

namespace tormix::bench {

// A chip in a socket that looks at all its pins again whenever one of them or the supply
// changes, as the serial EEPROMs' models do: a family's target finds its pins in Inserted
// (keeping the socket in `socket_`) and in Sync reads them, updates its model and drives its
// outputs.
class PinFollowingTarget : public Target {
 public:
  void SupplyChanged(bool on, simpc::VirtualTime now) override {
    supply_ = on;
    Sync(now);
  }
  void LineChanged(LineId, bool, simpc::VirtualTime now) override { Sync(now); }

 protected:
  virtual void Sync(simpc::VirtualTime now) = 0;

  Socket* socket_ = nullptr;
  bool supply_ = false;
};

}  // namespace tormix::bench
