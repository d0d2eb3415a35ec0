#include "platform/ServiceManager.h"

#include "platform/Files.h"

namespace tormix {

ServiceHandle NoServiceManager::OpenManager(std::uint32_t) { return kInvalidServiceHandle; }
ServiceHandle NoServiceManager::CreateService(ServiceHandle, const ServiceConfig&, std::uint32_t) {
  return kInvalidServiceHandle;
}
ServiceHandle NoServiceManager::OpenService(ServiceHandle, const std::string&, std::uint32_t) {
  return kInvalidServiceHandle;
}
bool NoServiceManager::StartService(ServiceHandle) { return false; }
bool NoServiceManager::StopService(ServiceHandle) { return false; }
bool NoServiceManager::DeleteService(ServiceHandle) { return false; }
bool NoServiceManager::CloseServiceHandle(ServiceHandle) { return false; }
std::uint32_t NoServiceManager::LastError() const { return syserror::kCallNotImplemented; }

}  // namespace tormix
