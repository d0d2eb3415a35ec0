#include "app/Startup.h"

#include "app/SettingsKeys.h"
#include "platform/PlatformFault.h"

namespace tormix {

std::string ChooseBackend(const StartupOptions& options, const Registry& settings) {
  if (!options.backend.empty()) return options.backend;
  if (auto stored = settings.Read(Hive::CurrentUser, kSettingsKey, kBackendValue)) {
    if (auto* name = std::get_if<std::string>(&*stored); name && !name->empty()) return *name;
  }
  return "sim";
}

std::unique_ptr<Session> StartSession(const StartupOptions& options, Registry& settings,
                                      Dialogs& dialogs) {
  BackendOptions backendOptions;
  backendOptions.name = ChooseBackend(options, settings);
  backendOptions.pacing = options.pacing;
  backendOptions.programDirectory = options.programDirectory;
  backendOptions.benchProfile = options.benchProfile;
  backendOptions.traceFile = options.traceFile;
  std::unique_ptr<Backend> backend;
  try {
    backend = CreateBackend(backendOptions);
  } catch (const PlatformFault& fault) {
    dialogs.ShowGeneralError(fault.what());
    return nullptr;
  }
  return std::make_unique<Session>(std::move(backend), settings, dialogs);
}

void StopSession(std::unique_ptr<Session> session) { session.reset(); }

}  // namespace tormix
