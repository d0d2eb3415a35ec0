#pragma once

#include <memory>
#include <string>

#include "app/Dialogs.h"
#include "app/Session.h"
#include "platform/Backend.h"
#include "platform/Registry.h"

namespace tormix {

struct StartupOptions {
  std::string backend;  // empty: the settings store's choice, else the bench
  Pacing pacing = Pacing::Fast;
  std::string programDirectory;
  std::string benchProfile;  // the bench's profile file; empty: its defaults
  std::string traceFile;     // a VCD trace of the bench's lines; empty: the profile's choice
};

// The start-up that both front ends and the test fixtures run: the backend choice (the
// option, then an early read of the settings store), the platform, then the session
// around the settings store. Returns null when the program must not go on; the reason has
// been shown through `dialogs`.
std::unique_ptr<Session> StartSession(const StartupOptions& options, Registry& settings,
                                      Dialogs& dialogs);

// The tear-down, in the reverse order of the start-up.
void StopSession(std::unique_ptr<Session> session);

// The backend a run uses: the option when given, else the settings store's "Backend"
// value, else the simulated bench.
std::string ChooseBackend(const StartupOptions& options, const Registry& settings);

}  // namespace tormix
