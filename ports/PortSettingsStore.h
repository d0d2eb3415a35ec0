#pragma once

#include <cstdint>
#include <string>

#include "session/Session.h"

namespace tormix {

// The settings key that holds the port settings.
std::string ControllerKey();

// The base address of a port by its name ("LPT1" 378h ... "COM4" 2E8h, LPT4 and anything
// else 0), or 0 when the port does not open on this machine.
std::uint16_t PortAddressFromName(Files& files, const std::string& name);

// Reads the session's port settings from section "Controller"; a stored address of 0 is
// derived from the port's name.
void LoadPortSettings(Session& session);
void SavePortSettings(Session& session);

}  // namespace tormix
