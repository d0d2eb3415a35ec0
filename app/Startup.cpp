#include "app/Startup.h"

#include "ports/PortSettingsStore.h"
#include "session/SettingsKeys.h"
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
  BackendOptions backendOptions = options.platform;
  backendOptions.name = ChooseBackend(options, settings);
  backendOptions.devicePaths = ReadDevicePaths(settings);
  std::unique_ptr<Backend> backend;
  try {
    backend = CreateBackend(backendOptions);
  } catch (const PlatformFault& fault) {
    dialogs.ShowGeneralError(fault.what());
    return nullptr;
  }
  return StartSessionOn(std::move(backend), options, settings, dialogs);
}

std::unique_ptr<Session> StartSessionOn(std::unique_ptr<Backend> backend, const StartupOptions& options,
                                        Registry& settings, Dialogs& dialogs) {
  auto session = std::make_unique<Session>(std::move(backend), settings, dialogs);
  session->ProgramDirectory = options.platform.programDirectory;
  session->PortAccessLayer = options.portAccess;
  try {
    // Port access comes up before any window exists.
    PortAccess* access = options.portAccess;
    if (access) access->BringUp(*session);
    const bool usable = access && (session->DriverReady || session->DirectPortAccess);
    if (!usable || !access->GrantPorts(*session)) {
      ShowWarning(dialogs, kDriverNotLoadedText);
      StopSession(std::move(session));
      return nullptr;
    }
    access->LoadSettings(*session);
  } catch (const PlatformFault& fault) {
    dialogs.ShowGeneralError(fault.what());
    StopSession(std::move(session));
    return nullptr;
  }
  return session;
}

void StopSession(std::unique_ptr<Session> session) {
  if (!session) return;
  if (session->PortAccessLayer) {
    try {
      session->PortAccessLayer->TearDown(*session);
    } catch (const PlatformFault&) {
      // Nothing is left to report to at exit; the process ends all the same.
    }
  }
  session.reset();
}

}  // namespace tormix
