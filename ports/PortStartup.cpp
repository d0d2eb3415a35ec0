#include "ports/PortStartup.h"

#include "ports/Calibration.h"
#include "ports/NTDriver.h"
#include "ports/PortSettingsStore.h"

namespace tormix {

void PortStartup::BringUp(Session& session) { BringUpPortAccess(session); }

bool PortStartup::GrantPorts(Session& session) { return GrantAllPorts(session); }

void PortStartup::LoadSettings(Session& session) {
  RegistrySection controller(session.Settings(), Hive::CurrentUser, ControllerKey());
  const bool fresh = !controller.ValueExists("Delay");
  LoadPortSettings(session);
  // On a PC whose timing is known the first run measures it at once, so a device can be
  // read straight away instead of after a trip to the options.
  if (fresh && session.Platform().TimingKnown()) {
    if (auto calibration = Calibrate(session, session.portSettings.PrinterPortAddress)) {
      session.portSettings.Delay = calibration->delay;
      session.portSettings.CycleTime = calibration->cycleTime;
      SavePortSettings(session);
    }
  }
}

void PortStartup::TearDown(Session& session) { TearDownPortAccess(session); }

}  // namespace tormix
