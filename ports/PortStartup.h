#pragma once

#include "session/PortAccess.h"

namespace tormix {

// The start-up's port steps: the driver client's bring-up and grant, then the port
// settings. It keeps no state: one object serves any number of sessions.
class PortStartup : public PortAccess {
 public:
  void BringUp(Session& session) override;
  bool GrantPorts(Session& session) override;
  void LoadSettings(Session& session) override;
  void TearDown(Session& session) override;
};

}  // namespace tormix
