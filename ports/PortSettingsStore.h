#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "session/Session.h"

namespace tormix {

// The settings key that holds the port settings.
std::string ControllerKey();

// The base address of a port by its name ("LPT1" 378h ... "COM4" 2E8h, LPT4 and anything
// else 0), or 0 when the port does not open on this machine.
std::uint16_t PortAddressFromName(Files& files, const std::string& name);

// Reads the session's port settings from section "Controller"; a stored address of 0 is
// derived from the port's name. The backend is then told which ports they name.
void LoadPortSettings(Session& session);
// Tells the backend which ports the session's settings name (after a load or a change).
void UsePortSettings(Session& session);

// A port's own device node on real hardware, over the usual one: the value "COM1Device"
// (and so on for LPT1..LPT4, COM1..COM4) in section "Controller", such as /dev/ttyUSB0.
inline constexpr char kDeviceValueSuffix[] = "Device";
std::map<std::string, std::string> ReadDevicePaths(const Registry& settings);
void SavePortSettings(Session& session);

}  // namespace tormix
