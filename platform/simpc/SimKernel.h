#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/simpc/IoPermissionMap.h"
#include "platform/simpc/SimFiles.h"

namespace tormix::simpc {

class SimPc;

enum class DriverLoadState { Loaded, UnloadPending, Unloaded };

// The simulated PC's kernel: it loads driver modules, keeps their devices and links, makes
// a link "\DosDevices\name" openable as "\\.\name" in the PC's namespace of files, and runs
// the requests sent through such a handle in the driver's dispatch routines, on the
// caller's thread. The drivers reach the machine through it: kernel-mode port I/O, the
// processor's interrupt flag, the program process's I/O permission map, the firmware's
// data area.
//
// A driver is unloaded only when none of its devices is open: a stop that comes while one
// is open waits for its last close, as it does on the real system, so no request can run in
// a module that is gone.
class SimKernel final : public kernel::Kernel {
 public:
  // The id of the system's own process, which exists but never sends a request.
  static constexpr std::uint32_t kSystemProcessId = 4;

  explicit SimKernel(SimPc& pc);
  ~SimKernel();
  SimKernel(const SimKernel&) = delete;
  SimKernel& operator=(const SimKernel&) = delete;

  // Loads the module at `path` and runs its entry: 0 and the driver's id, or the system
  // error code (2 for a missing file, 161 for a path that is not absolute, 193 for a file
  // that is no module, 127 for a module without entry, the entry's own failure mapped).
  std::uint32_t LoadDriver(const std::string& path, std::uint64_t* id);
  // Runs the unload routine and unloads the module, now or once the driver's last open
  // device is closed. 0, or 1052 for a driver without unload routine.
  std::uint32_t UnloadDriver(std::uint64_t id);
  DriverLoadState StateOf(std::uint64_t id) const;
  // Power-off: every open file is already closed; every driver is unloaded.
  void UnloadAll();

  // Taken by the service manager around its own state, so that a stop and a close on
  // other threads see one consistent picture.
  std::recursive_mutex& Lock() const { return lock_; }

  // What a test or `tormix-cli bench` may look at.
  std::size_t NonCachedBytesInUse() const;
  std::vector<std::string> DeviceNames() const;
  std::vector<std::string> LinkNames() const;  // as "\DosDevices\name"
  int ProcessReferences() const;               // taken by look-ups and not yet released
  std::uint64_t RequestsDispatched() const { return requests_.load(std::memory_order_relaxed); }
  std::string Describe() const;

  // kernel::Kernel
  kernel::NtStatus CreateDevice(kernel::DriverObject& driver, std::size_t extensionSize, std::string_view name,
                                std::uint32_t deviceType, std::uint32_t characteristics, bool exclusive,
                                kernel::DeviceObject** device) override;
  void DeleteDevice(kernel::DeviceObject* device) override;
  kernel::NtStatus CreateSymbolicLink(std::string_view link, std::string_view deviceName) override;
  kernel::NtStatus DeleteSymbolicLink(std::string_view link) override;
  void CompleteRequest(kernel::IoRequest& request) override;
  void* AllocateNonCachedMemory(std::size_t bytes) override;
  void FreeNonCachedMemory(void* memory, std::size_t bytes) override;
  std::uint32_t CurrentProcessId() override;
  kernel::NtStatus LookupProcessByProcessId(std::uint32_t processId, kernel::Process** process) override;
  void DereferenceProcess(kernel::Process* process) override;
  bool Ke386SetIoAccessMap(int mapNumber, const std::uint8_t* map) override;
  bool Ke386IoSetAccessProcess(kernel::Process* process, int mapNumber) override;
  std::uint8_t ReadPortUchar(std::uint16_t port) override;
  void WritePortUchar(std::uint16_t port, std::uint8_t value) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  bool ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t bytes) override;

 private:
  struct LoadedDriver;
  struct Device;
  class OpenDevice;

  std::unique_ptr<SimOpenDevice> OpenByLink(const std::string& dosName, std::uint32_t* error);
  std::uint32_t Dispatch(Device& device, kernel::IoRequest& request);
  void Release(Device& device);
  void FinishUnload(LoadedDriver& driver);
  void RemoveDevicesOf(const LoadedDriver& driver);
  LoadedDriver* FindDriver(const kernel::DriverObject& object) const;
  void InstallForProgram(const IoPermissionMap& map);

  SimPc& pc_;
  mutable std::recursive_mutex lock_;
  std::map<std::uint64_t, std::unique_ptr<LoadedDriver>> drivers_;
  std::uint64_t nextDriverId_ = 1;
  std::vector<std::shared_ptr<Device>> devices_;
  struct Link {
    std::string dosName;  // as created
    std::string device;
  };
  std::map<std::string, Link> links_;  // by upper-case DOS name
  std::map<void*, std::size_t> nonCached_;
  std::size_t nonCachedBytes_ = 0;
  std::vector<std::unique_ptr<kernel::Process>> processes_;
  std::optional<IoPermissionMap> accessMap1_;
  bool programUsesMap1_ = false;
  std::array<std::uint8_t, 256> biosData_{};  // physical 0x400..0x4FF
  std::atomic<std::uint64_t> requests_{0};
};

// Maps a completion status to the system error code that a user-mode call reports.
std::uint32_t ErrorFromStatus(kernel::NtStatus status);

}  // namespace tormix::simpc
