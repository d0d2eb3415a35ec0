#pragma once

#include <cstdint>
#include <string>

namespace tormix {

// Handles of the service control manager and of the services opened through it; 0 is never
// a valid handle.
using ServiceHandle = std::int64_t;
constexpr ServiceHandle kInvalidServiceHandle = 0;

// Access rights, asked for when a handle is opened and checked by every call made with it.
namespace serviceaccess {
constexpr std::uint32_t kManagerConnect = 0x0001;
constexpr std::uint32_t kManagerCreateService = 0x0002;
constexpr std::uint32_t kManagerAllAccess = 0xF003F;
constexpr std::uint32_t kServiceQueryStatus = 0x0004;
constexpr std::uint32_t kServiceStart = 0x0010;
constexpr std::uint32_t kServiceStop = 0x0020;
constexpr std::uint32_t kDelete = 0x00010000;
constexpr std::uint32_t kServiceAllAccess = 0xF01FF;
}  // namespace serviceaccess

enum class ServiceType { KernelDriver };
enum class ServiceStartType { Boot, System, Auto, Demand, Disabled };
enum class ServiceErrorControl { Ignore, Normal, Severe, Critical };
enum class ServiceState { Stopped, StopPending, Running };

struct ServiceConfig {
  std::string name;  // compared without regard to case
  std::string displayName;
  std::string binaryPath;  // the driver file, by its absolute path
  ServiceType type = ServiceType::KernelDriver;
  ServiceStartType startType = ServiceStartType::Demand;
  ServiceErrorControl errorControl = ServiceErrorControl::Normal;
};

// The service control manager, as far as the program installs and removes its driver with
// it. A failed call returns false (or the invalid handle) and leaves the system's error code
// in LastError() of the calling thread: 5 without the access right, 1060 for an unknown
// service, 1073 for one that exists, 1056 when it already runs, 1062 when it does not, 1072
// when it is marked for deletion, and the loader's codes when a driver can not be started
// (2 for a missing file).
class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  virtual ServiceHandle OpenManager(std::uint32_t access) = 0;
  virtual ServiceHandle CreateService(ServiceHandle manager, const ServiceConfig& config,
                                      std::uint32_t access) = 0;
  virtual ServiceHandle OpenService(ServiceHandle manager, const std::string& name,
                                    std::uint32_t access) = 0;
  // Starting a kernel driver loads its file and runs its entry.
  virtual bool StartService(ServiceHandle service) = 0;
  // Sends the stop control: the driver's unload routine runs and its file is unloaded, at
  // once or, while its devices are still open, when the last of them is closed.
  virtual bool StopService(ServiceHandle service) = 0;
  // Marks the service for deletion; it goes once it is stopped and no handle to it is open.
  virtual bool DeleteService(ServiceHandle service) = 0;
  virtual bool CloseServiceHandle(ServiceHandle handle) = 0;
  virtual std::uint32_t LastError() const = 0;
};

// The manager of a platform that has none (the 9x family): every call fails with
// "not implemented" (120).
class NoServiceManager : public ServiceManager {
 public:
  ServiceHandle OpenManager(std::uint32_t access) override;
  ServiceHandle CreateService(ServiceHandle manager, const ServiceConfig& config, std::uint32_t access) override;
  ServiceHandle OpenService(ServiceHandle manager, const std::string& name, std::uint32_t access) override;
  bool StartService(ServiceHandle service) override;
  bool StopService(ServiceHandle service) override;
  bool DeleteService(ServiceHandle service) override;
  bool CloseServiceHandle(ServiceHandle handle) override;
  std::uint32_t LastError() const override;
};

}  // namespace tormix
