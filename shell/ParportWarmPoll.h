#pragma once

#include "session/Session.h"

namespace tormix {

// The system's printer-port driver polls the port now and then, which disturbs the adapter
// in the middle of a transfer. On the NT family (the program reaches the ports through its
// own driver) the machine-wide value "DisableWarmPoll" of that driver's parameters stops it:
// created as 0 when missing, and set to 1 with "A registry entry was made. Restart Windows
// please!" while it reads 0, so the message comes once. The 9x family has no such driver.
// A store that refuses the write raises PlatformFault.
inline constexpr const char* kParportParametersKey = "SYSTEM\\ControlSet001\\Services\\Parport\\Parameters";
inline constexpr const char* kDisableWarmPollValue = "DisableWarmPoll";
inline constexpr const char* kRestartWindowsText = "A registry entry was made. Restart Windows please!";

void DisableParportWarmPoll(Session& session);

}  // namespace tormix
