#include "ports/NTDriver.h"

#include "driver/abi/tormixio.h"
#include "platform/PlatformFault.h"
#include "platform/ProgramFiles.h"

namespace tormix {

namespace {

// The status register of the usual first printer port. The grant covers every port at
// once, so reading any one port proves it; a status register changes nothing when read.
constexpr std::uint16_t kProbePort = 0x379;

bool IsNt(Session& session) { return session.Family() == PlatformFamily::Nt; }

// A service-manager handle that is closed when it goes out of scope.
class ScopedServiceHandle {
 public:
  ScopedServiceHandle(ServiceManager& services, ServiceHandle handle) : services_(services), handle_(handle) {}
  ~ScopedServiceHandle() {
    if (handle_ != kInvalidServiceHandle) services_.CloseServiceHandle(handle_);
  }
  ScopedServiceHandle(const ScopedServiceHandle&) = delete;
  ScopedServiceHandle& operator=(const ScopedServiceHandle&) = delete;
  explicit operator bool() const { return handle_ != kInvalidServiceHandle; }
  ServiceHandle Get() const { return handle_; }

 private:
  ServiceManager& services_;
  ServiceHandle handle_;
};

// Opens the manager and the service `name` with the given rights and runs `call` on the
// service: 0 or the error code of the first call that failed.
template <typename Call>
std::uint32_t WithService(Session& session, const std::string& name, std::uint32_t managerAccess,
                          std::uint32_t serviceAccess, Call call) {
  ServiceManager& services = session.Services();
  ScopedServiceHandle manager(services, services.OpenManager(managerAccess));
  if (!manager) return services.LastError();
  ScopedServiceHandle service(services, services.OpenService(manager.Get(), name, serviceAccess));
  if (!service) return services.LastError();
  return call(services, service.Get()) ? syserror::kSuccess : services.LastError();
}

bool SendRequest(Session& session, std::uint32_t code, const void* input, std::uint32_t inputSize) {
  if (!session.DriverReady || session.DriverHandle == kInvalidFileHandle) return false;
  std::uint32_t returned = 0;
  return session.FileSystem().DeviceControl(session.DriverHandle, code, input, inputSize, nullptr, 0, &returned);
}

}  // namespace

std::uint32_t InstallService(Session& session, const std::string& path, const std::string& name) {
  ServiceManager& services = session.Services();
  ScopedServiceHandle manager(services, services.OpenManager(serviceaccess::kManagerAllAccess));
  if (!manager) return services.LastError();
  ServiceConfig config;
  config.name = name;
  config.displayName = name;
  config.binaryPath = path;
  config.type = ServiceType::KernelDriver;
  config.startType = ServiceStartType::Demand;
  config.errorControl = ServiceErrorControl::Normal;
  ScopedServiceHandle service(services, services.CreateService(manager.Get(), config, serviceaccess::kServiceAllAccess));
  return service ? syserror::kSuccess : services.LastError();
}

std::uint32_t StartDriverService(Session& session, const std::string& name) {
  return WithService(session, name, serviceaccess::kManagerConnect, serviceaccess::kServiceStart,
                     [](ServiceManager& services, ServiceHandle service) { return services.StartService(service); });
}

std::uint32_t StopDriverService(Session& session, const std::string& name) {
  return WithService(session, name, serviceaccess::kManagerConnect, serviceaccess::kServiceStop,
                     [](ServiceManager& services, ServiceHandle service) { return services.StopService(service); });
}

std::uint32_t DeleteDriverService(Session& session, const std::string& name) {
  return WithService(session, name, serviceaccess::kManagerAllAccess, serviceaccess::kServiceAllAccess,
                     [](ServiceManager& services, ServiceHandle service) { return services.DeleteService(service); });
}

std::string DriverFilePath(const std::string& programDirectory) {
  if (programDirectory.empty() || programDirectory[0] != '/') return {};
  std::string path = ProgramFilesOf(programDirectory).moduleDirectory;
  if (path.back() != '/') path += '/';
  return path + kDriverServiceName + kDriverFileExtension;
}

bool OpenDriver(Session& session) {
  if (!IsNt(session)) return true;
  // Success is the handle itself: a failed open may well leave an error code behind that
  // looks harmless ("already exists"), and a valid handle is what every later request needs.
  session.DriverHandle = session.FileSystem().Open(kDriverDeviceName);
  return session.DriverHandle != kInvalidFileHandle;
}

bool InstallAndStartDriver(Session& session) {
  if (!IsNt(session)) return true;
  RemoveDriver(session);
  // The service may still exist (marked for deletion, or left by another run); the start
  // below tells whether the driver runs.
  InstallService(session, DriverFilePath(session.ProgramDirectory), kDriverServiceName);
  return StartDriverService(session, kDriverServiceName) == syserror::kSuccess;
}

void RemoveDriver(Session& session) {
  if (!IsNt(session)) return;
  StopDriverService(session, kDriverServiceName);
  DeleteDriverService(session, kDriverServiceName);
}

bool AllowAllPorts(Session& session) {
  return SendRequest(session, tormixio::IOCTL_ALLOW_ALL_PORTS, nullptr, 0);
}

bool GrantPortAccess(Session& session) {
  std::uint8_t input[tormixio::grantio::kBytes];
  tormixio::StoreU32(input + tormixio::grantio::kProcessId, session.Process().ProcessId());
  return SendRequest(session, tormixio::IOCTL_GRANT_IO, input, sizeof input);
}

void BringUpPortAccess(Session& session) {
  if (!IsNt(session)) {
    session.DriverReady = true;
    session.DirectPortAccess = true;
    return;
  }
  if (OpenDriver(session)) {
    session.DriverReady = true;
    return;
  }
  if (!InstallAndStartDriver(session)) return;
  session.DriverReady = OpenDriver(session);
}

bool GrantAllPorts(Session& session) {
  AllowAllPorts(session);
  GrantPortAccess(session);
  if (session.DirectPortAccess) return true;  // the program's own access: nothing was granted
  try {
    session.Ports().In8(kProbePort);
  } catch (const PlatformFault&) {
    return false;
  }
  return true;
}

void TearDownPortAccess(Session& session) {
  if (session.DriverReady) RemoveDriver(session);
  if (session.DriverHandle != kInvalidFileHandle) {
    session.FileSystem().Close(session.DriverHandle);
    session.DriverHandle = kInvalidFileHandle;
  }
}

std::string DescribePortAccess(const Session& session) {
  std::string text = "Port access: ";
  if (session.DirectPortAccess) {
    text += "the program's own (no driver on this family)\n";
  } else if (session.DriverReady && session.DriverHandle != kInvalidFileHandle) {
    text += std::string("driver ") + kDriverServiceName + " open as " + kDriverDeviceName + " (handle " +
            std::to_string(session.DriverHandle) + ")\n";
  } else {
    text += std::string("none (") + "driver " + kDriverServiceName + " not loaded)\n";
  }
  const std::string file = DriverFilePath(session.ProgramDirectory);
  if (!session.DirectPortAccess) text += "Driver file: " + (file.empty() ? std::string("(no program directory)") : file) + "\n";
  return text;
}

}  // namespace tormix
