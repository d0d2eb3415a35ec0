/*
 * Keeps a table of driver services in memory and turns starts and stops into driver loads and
 * unloads in the simulated kernel. A caller first gets a manager handle, uses it to create or open
 * a service, and then acts on that service through the handle returned. A service's state is not
 * stored but asked of the kernel by driver id, so an unload that ends later shows up by itself.
 * Table and handles are guarded by the kernel's own lock, and the outcome of a call is left in a
 * per-thread error code.
 */
#include "platform/simpc/SimServices.h"

#include "platform/Files.h"

namespace tormix::simpc {

namespace {

// It lives outside the class, so all instances used on one thread share it, and a failure on one
// thread does not disturb what another reads.
thread_local std::uint32_t lastError = syserror::kSuccess;

// What a process without administrator rights may ask for: connecting, enumerating and
// reading the lock status of the manager; querying a service's configuration and status.
constexpr std::uint32_t kUserManagerAccess = 0x0001 | 0x0004 | 0x0010 | 0x00020000;
constexpr std::uint32_t kUserServiceAccess = 0x0001 | 0x0004 | 0x0008 | 0x0080 | 0x00020000;

// Folds ASCII letters only, so "Tormix" and "TORMIX" give the same key, while names that differ in
// the case of other letters stay distinct.
std::string Upper(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

const char* StateName(ServiceState state) {
  switch (state) {
    case ServiceState::Running: return "running";
    case ServiceState::StopPending: return "stopping (a handle to its device is still open)";
    case ServiceState::Stopped: return "stopped";
  }
  return "?";
}

}  // namespace

SimServices::SimServices(SimKernel& kernel, PlatformFamily family, bool administrator)
    : kernel_(kernel), family_(family), administrator_(administrator) {}

// Returns true just when the error is success, so callers end both their failing and their
// succeeding paths with it. It can be const because the error is not a member.
bool SimServices::Fail(std::uint32_t error) const {
  lastError = error;
  return error == syserror::kSuccess;
}

ServiceHandle SimServices::FailHandle(std::uint32_t error) const {
  lastError = error;
  return kInvalidServiceHandle;
}

std::uint32_t SimServices::LastError() const { return lastError; }

// An empty service name makes a manager handle. Any other name must already be a key in the table,
// or at() throws.
ServiceHandle SimServices::NewHandle(std::string service, std::uint32_t access) {
  const ServiceHandle handle = nextHandle_;
  // Values run 0x1000, 0x1004, 0x1008 and are not handed out again after closing, so a closed
  // handle is found invalid instead of reaching a newer one.
  nextHandle_ += 4;
  // Counted before the name is moved into the handle table on the next line.
  if (!service.empty()) ++services_.at(service).handles;
  handles_[handle] = {std::move(service), access};
  lastError = syserror::kSuccess;
  return handle;
}

// Tests family, handle and rights in that order, and the first failure sets the error. The pointer
// is good only while the lock is held and the entry is not purged.
SimServices::Service* SimServices::Use(ServiceHandle handle, std::uint32_t access) {
  if (family_ != PlatformFamily::Nt) {
    Fail(syserror::kCallNotImplemented);
    return nullptr;
  }
  auto found = handles_.find(handle);
  // A manager handle is a valid handle but names no service, so here it counts as invalid.
  if (found == handles_.end() || found->second.service.empty()) {
    Fail(syserror::kInvalidHandle);
    return nullptr;
  }
  if ((found->second.access & access) != access) {
    Fail(syserror::kAccessDenied);
    return nullptr;
  }
  // The entry must exist: an open handle keeps the count above zero, and Purge leaves such
  // services alone.
  return &services_.at(found->second.service);
}

ServiceState SimServices::State(const Service& service) const {
  if (!service.driver) return ServiceState::Stopped;
  switch (kernel_.StateOf(*service.driver)) {
    case DriverLoadState::Loaded: return ServiceState::Running;
    case DriverLoadState::UnloadPending: return ServiceState::StopPending;
    case DriverLoadState::Unloaded: break;
  }
  return ServiceState::Stopped;  // driver ids are never reused, so a stale one stays unloaded
}

// All three conditions are needed: an open handle or a driver still waiting to unload keeps a
// marked service, and its name, in the table.
bool SimServices::Gone(const Service& service) const {
  return service.markedForDelete && service.handles == 0 && State(service) == ServiceState::Stopped;
}

// A driver can finish unloading without a call to this class, so entries may be gone yet still
// present. Creating, opening and closing sweep them out; the const queries skip them instead.
void SimServices::Purge() {
  std::erase_if(services_, [&](const auto& entry) { return Gone(entry.second); });
}

ServiceHandle SimServices::OpenManager(std::uint32_t access) {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  if (family_ != PlatformFamily::Nt) return FailHandle(syserror::kCallNotImplemented);
  // The mask leaves the rights beyond the user set: a request for 0x0003 leaves 0x0002 and is
  // refused, one for 0x0001 leaves zero and passes.
  if (!administrator_ && (access & ~kUserManagerAccess)) return FailHandle(syserror::kAccessDenied);
  return NewHandle({}, access);
}

ServiceHandle SimServices::CreateService(ServiceHandle manager, const ServiceConfig& config, std::uint32_t access) {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  if (family_ != PlatformFamily::Nt) return FailHandle(syserror::kCallNotImplemented);
  auto found = handles_.find(manager);
  if (found == handles_.end() || !found->second.service.empty()) return FailHandle(syserror::kInvalidHandle);
  if (!(found->second.access & serviceaccess::kManagerCreateService)) return FailHandle(syserror::kAccessDenied);
  // An empty name has to be refused, because an empty string in the handle table stands for a
  // manager handle.
  if (config.name.empty() || config.name.find_first_of("/\\") != std::string::npos) {
    return FailHandle(syserror::kInvalidName);
  }
  if (config.binaryPath.empty()) return FailHandle(syserror::kInvalidParameter);
  // Swept before the lookup, so the name of a deleted service that has come to rest can be taken
  // again at once.
  Purge();
  const std::string key = Upper(config.name);
  if (auto existing = services_.find(key); existing != services_.end()) {
    return FailHandle(existing->second.markedForDelete ? syserror::kServiceMarkedForDelete : syserror::kServiceExists);
  }
  // Checked before the insertion below, so a refused request leaves no service behind.
  if (!administrator_ && (access & ~kUserServiceAccess)) return FailHandle(syserror::kAccessDenied);
  services_[key].config = config;
  return NewHandle(key, access);
}

ServiceHandle SimServices::OpenService(ServiceHandle manager, const std::string& name, std::uint32_t access) {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  if (family_ != PlatformFamily::Nt) return FailHandle(syserror::kCallNotImplemented);
  auto found = handles_.find(manager);
  if (found == handles_.end() || !found->second.service.empty()) return FailHandle(syserror::kInvalidHandle);
  if (!(found->second.access & serviceaccess::kManagerConnect)) return FailHandle(syserror::kAccessDenied);
  Purge();
  const std::string key = Upper(name);
  // A service marked for deletion but still in the table can be opened, and the new handle puts
  // off its removal further.
  if (!services_.count(key)) return FailHandle(syserror::kServiceDoesNotExist);
  if (!administrator_ && (access & ~kUserServiceAccess)) return FailHandle(syserror::kAccessDenied);
  return NewHandle(key, access);
}

bool SimServices::StartService(ServiceHandle handle) {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  Service* service = Use(handle, serviceaccess::kServiceStart);
  if (!service) return false;
  if (service->markedForDelete) return Fail(syserror::kServiceMarkedForDelete);
  if (service->config.startType == ServiceStartType::Disabled) return Fail(syserror::kServiceDisabled);
  // A driver whose unload is pending also counts as already running, so the service cannot be
  // started until the unload has finished.
  if (State(*service) != ServiceState::Stopped) return Fail(syserror::kServiceAlreadyRunning);
  std::uint64_t driver = 0;
  // The kernel returns zero for success. The id is stored only then, so a failed load leaves the
  // service stopped.
  if (const std::uint32_t error = kernel_.LoadDriver(service->config.binaryPath, &driver)) return Fail(error);
  service->driver = driver;
  return Fail(syserror::kSuccess);
}

bool SimServices::StopService(ServiceHandle handle) {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  Service* service = Use(handle, serviceaccess::kServiceStop);
  if (!service) return false;
  switch (State(*service)) {
    case ServiceState::Stopped: return Fail(syserror::kServiceNotActive);
    case ServiceState::StopPending: return Fail(syserror::kServiceCannotAcceptCtrl);
    case ServiceState::Running: break;
  }
  // The driver id is kept after the unload: State asks the kernel about it and reports stopping or
  // stopped as the case may be.
  if (const std::uint32_t error = kernel_.UnloadDriver(*service->driver)) return Fail(error);
  return Fail(syserror::kSuccess);
}

bool SimServices::DeleteService(ServiceHandle handle) {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  Service* service = Use(handle, serviceaccess::kDelete);
  if (!service) return false;
  if (service->markedForDelete) return Fail(syserror::kServiceMarkedForDelete);
  // The handle used here is itself still open, so the entry stays at least until that handle is
  // closed.
  service->markedForDelete = true;
  return Fail(syserror::kSuccess);
}

// Takes manager and service handles alike. Closing does not stop a driver; a running service that
// is marked stays in the table.
bool SimServices::CloseServiceHandle(ServiceHandle handle) {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  if (family_ != PlatformFamily::Nt) return Fail(syserror::kCallNotImplemented);
  auto found = handles_.find(handle);
  if (found == handles_.end()) return Fail(syserror::kInvalidHandle);
  // The count drops before the handle is erased, since the name is read from it, and before Purge,
  // which may now remove the service.
  if (!found->second.service.empty()) --services_.at(found->second.service).handles;
  handles_.erase(found);
  Purge();
  return Fail(syserror::kSuccess);
}

std::optional<ServiceState> SimServices::StateOf(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  auto found = services_.find(Upper(name));
  if (found == services_.end() || Gone(found->second)) return std::nullopt;
  return State(found->second);
}

std::optional<ServiceConfig> SimServices::ConfigOf(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  auto found = services_.find(Upper(name));
  if (found == services_.end() || Gone(found->second)) return std::nullopt;
  return found->second.config;
}

// Lists services in the order of their upper-case keys but prints each name as it was given.
std::string SimServices::Describe() const {
  std::lock_guard<std::recursive_mutex> hold(kernel_.Lock());
  if (family_ != PlatformFamily::Nt) return "Services: none (no service manager on this family)\n";
  std::string text;
  for (const auto& [key, service] : services_) {
    if (Gone(service)) continue;
    text += "Service " + service.config.name + ": kernel driver, " + StateName(State(service)) +
            (service.markedForDelete ? ", marked for deletion" : "") + ", file " + service.config.binaryPath + "\n";
  }
  return text.empty() ? "Services: none installed\n" : text;
}

}  // namespace tormix::simpc
