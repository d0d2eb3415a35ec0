#pragma once

namespace tormix {

class Session;

// How the start-up brings port access up and takes it down again at exit. The driver client
// (ports/NTDriver) implements it; the start-up routine reaches it through this seam because
// ports/ builds on app/ and not the other way round.
class PortAccess {
 public:
  virtual ~PortAccess() = default;
  // Before any window: decides the session's DriverReady, DirectPortAccess and DriverHandle.
  virtual void BringUp(Session& session) = 0;
  // Once the start-up check has passed: gives the program's process the ports. False when
  // they are still not usable, which stops the start-up as a missing driver does.
  virtual bool GrantPorts(Session& session) = 0;
  // Then: the port settings, and a first calibration where the PC's timing is known and
  // none is stored yet.
  virtual void LoadSettings(Session& session) = 0;
  // At exit.
  virtual void TearDown(Session& session) = 0;
};

}  // namespace tormix
