#pragma once

#include <memory>
#include <string>

#include "session/Dialogs.h"
#include "session/PortAccess.h"
#include "session/Session.h"
#include "platform/Backend.h"
#include "platform/Registry.h"

namespace tormix {

// Shown when the program has no port access; the program does not go on.
inline constexpr const char* kDriverNotLoadedText = "Driver tormixio.sys is not Loaded!";

struct StartupOptions {
  std::string backend;  // empty: the settings store's choice, else the bench
  // What the backend is built with; its name is the backend chosen.
  BackendOptions platform;
  // Brings port access up (the driver client); without one the program has no port access
  // and the start-up stops.
  PortAccess* portAccess = nullptr;
};

// The start-up that both front ends and the test fixtures run: the backend choice (the
// option, then an early read of the settings store), the platform, the session around the
// settings store, the bring-up of port access, the start-up check ("Driver tormixio.sys is
// not Loaded!" when there is no port access) and the grant of the ports. Returns null when
// the program must not go on; the reason has been shown through `dialogs`.
std::unique_ptr<Session> StartSession(const StartupOptions& options, Registry& settings,
                                      Dialogs& dialogs);
// The same on a backend the caller made (a test's own simulated PC).
std::unique_ptr<Session> StartSessionOn(std::unique_ptr<Backend> backend, const StartupOptions& options,
                                        Registry& settings, Dialogs& dialogs);

// The tear-down, in the reverse order of the start-up: port access goes last.
void StopSession(std::unique_ptr<Session> session);

// The backend a run uses: the option when given, else the settings store's "Backend"
// value, else the simulated bench.
std::string ChooseBackend(const StartupOptions& options, const Registry& settings);

}  // namespace tormix
