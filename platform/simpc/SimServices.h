#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/PlatformFamily.h"
#include "platform/ServiceManager.h"
#include "platform/simpc/SimKernel.h"

namespace tormix::simpc {

// The simulated PC's service control manager: a table of kernel-driver services whose start
// loads the driver module through the kernel and whose stop unloads it. Deletion marks a
// service; it leaves the table once it is stopped and its last handle is closed. On the 9x
// family there is no service manager: every call fails with "not implemented". A process
// without administrator rights may connect and look, but neither create, start, stop nor
// delete.
class SimServices final : public ServiceManager {
 public:
  SimServices(SimKernel& kernel, PlatformFamily family, bool administrator);

  ServiceHandle OpenManager(std::uint32_t access) override;
  ServiceHandle CreateService(ServiceHandle manager, const ServiceConfig& config, std::uint32_t access) override;
  ServiceHandle OpenService(ServiceHandle manager, const std::string& name, std::uint32_t access) override;
  bool StartService(ServiceHandle service) override;
  bool StopService(ServiceHandle service) override;
  bool DeleteService(ServiceHandle service) override;
  bool CloseServiceHandle(ServiceHandle handle) override;
  std::uint32_t LastError() const override;

  // What a test or `tormix-cli bench` may look at: the state and settings of a service
  // in the table, nothing for one that is not there.
  std::optional<ServiceState> StateOf(const std::string& name) const;
  std::optional<ServiceConfig> ConfigOf(const std::string& name) const;
  std::string Describe() const;

 private:
  struct Service {
    ServiceConfig config;
    std::optional<std::uint64_t> driver;  // while its module is loaded
    bool markedForDelete = false;
    int handles = 0;
  };
  struct Handle {
    std::string service;  // empty for a manager handle
    std::uint32_t access;
  };

  ServiceHandle NewHandle(std::string service, std::uint32_t access);
  // The service behind a handle opened with `access`, or null with the error set.
  Service* Use(ServiceHandle handle, std::uint32_t access);
  ServiceState State(const Service& service) const;
  // Marked, stopped and no longer open: as good as gone, and dropped at the next change.
  bool Gone(const Service& service) const;
  void Purge();
  bool Fail(std::uint32_t error) const;
  ServiceHandle FailHandle(std::uint32_t error) const;

  SimKernel& kernel_;
  PlatformFamily family_;
  bool administrator_;
  std::map<std::string, Service> services_;  // by upper-case name
  std::map<ServiceHandle, Handle> handles_;
  ServiceHandle nextHandle_ = 0x1000;
};

}  // namespace tormix::simpc
