#pragma once

// The kernel as a port driver sees it: device objects and symbolic links, the dispatch of
// open, read and device-control requests with their completion, non-cached memory, process
// look-up, the x86 I/O permission map, port instructions in kernel mode and the processor's
// interrupt flag. A driver is a loadable module that includes this header and nothing of the
// program: it is handed a Kernel at its entry and reaches everything through it, so the
// module needs no symbol of the program that loads it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tormix::kernel {

// Completion codes of kernel calls and requests. Success and the informational codes are
// below 0x80000000, failures have the top two bits set.
using NtStatus = std::uint32_t;
constexpr NtStatus kStatusSuccess = 0x00000000;
constexpr NtStatus kStatusUnsuccessful = 0xC0000001;
constexpr NtStatus kStatusInvalidParameter = 0xC000000D;
constexpr NtStatus kStatusInvalidDeviceRequest = 0xC0000010;
constexpr NtStatus kStatusBufferTooSmall = 0xC0000023;
constexpr NtStatus kStatusObjectNameInvalid = 0xC0000033;
constexpr NtStatus kStatusObjectNameNotFound = 0xC0000034;
constexpr NtStatus kStatusObjectNameCollision = 0xC0000035;
constexpr NtStatus kStatusInsufficientResources = 0xC000009A;

constexpr bool Succeeded(NtStatus status) { return status < 0x80000000u; }

constexpr std::uint32_t kFileDeviceUnknown = 0x22;

// The I/O permission map: one bit per port 0..65535, byte i bit b covers port 8i+b, a set bit
// denies the port.
constexpr std::size_t kIoAccessMapBytes = 8192;

struct DriverObject;
struct DeviceObject;
struct Process;  // owned by the kernel; a driver holds only the pointers it was handed

enum MajorFunction : std::size_t {
  kMajorCreate,         // an open of the device by name
  kMajorRead,           // a read: the caller's own buffer is handed over, neither copied nor mapped
  kMajorDeviceControl,  // a control request: input and output share one system buffer
  kMajorFunctionCount,
};

// One request from user mode. The dispatch routine sets `status` and `information` (the
// transferred count) and hands the request back with Kernel::CompleteRequest before it
// returns.
struct IoRequest {
  MajorFunction major = kMajorCreate;

  // kMajorRead: the caller's buffer, written in place.
  void* userBuffer = nullptr;
  std::uint32_t readLength = 0;

  // kMajorDeviceControl: the code as the caller sent it, and the system buffer that holds
  // the `inputLength` bytes of input on entry and the output on completion (room for
  // `outputLength` bytes; `information` of them are copied back to the caller).
  std::uint32_t controlCode = 0;
  void* systemBuffer = nullptr;
  std::uint32_t inputLength = 0;
  std::uint32_t outputLength = 0;

  NtStatus status = kStatusUnsuccessful;
  std::uint64_t information = 0;
  bool completed = false;  // set by CompleteRequest
};

using DispatchRoutine = NtStatus (*)(DeviceObject& device, IoRequest& request);
using UnloadRoutine = void (*)(DriverObject& driver);

// Filled in by the driver at its entry. A request whose routine is missing fails as an
// invalid device request; a driver without an unload routine can not be stopped.
struct DriverObject {
  DispatchRoutine majorFunction[kMajorFunctionCount] = {};
  UnloadRoutine driverUnload = nullptr;
  void* driverContext = nullptr;  // the driver's own; the kernel never looks at it
};

struct DeviceObject {
  DriverObject* driver = nullptr;
  std::uint32_t deviceType = 0;
  std::uint32_t characteristics = 0;
  void* deviceExtension = nullptr;  // null when the device was created without one
};

class Kernel {
 public:
  // Devices and the links through which user mode opens them ("\DosDevices\name" opens
  // as "\\.\name"). Names are full object paths ("\Device\name"); a taken name fails
  // with kStatusObjectNameCollision.
  virtual NtStatus CreateDevice(DriverObject& driver, std::size_t extensionSize, std::string_view name,
                                std::uint32_t deviceType, std::uint32_t characteristics, bool exclusive,
                                DeviceObject** device) = 0;
  virtual void DeleteDevice(DeviceObject* device) = 0;
  virtual NtStatus CreateSymbolicLink(std::string_view link, std::string_view deviceName) = 0;
  virtual NtStatus DeleteSymbolicLink(std::string_view link) = 0;

  virtual void CompleteRequest(IoRequest& request) = 0;

  // Memory that is never paged out nor cached; null when none is left.
  virtual void* AllocateNonCachedMemory(std::size_t bytes) = 0;
  virtual void FreeNonCachedMemory(void* memory, std::size_t bytes) = 0;

  // The process whose thread sends the request being handled.
  virtual std::uint32_t CurrentProcessId() = 0;
  // A referenced process object, to be released with DereferenceProcess.
  virtual NtStatus LookupProcessByProcessId(std::uint32_t processId, Process** process) = 0;
  virtual void DereferenceProcess(Process* process) = 0;

  // Copies `map` (kIoAccessMapBytes) into the system's I/O access map `mapNumber` (1 is
  // the only one a driver may set). False when there is no such map on this machine.
  virtual bool Ke386SetIoAccessMap(int mapNumber, const std::uint8_t* map) = 0;
  // Makes `process` use access map `mapNumber` (0: none, every port denied).
  virtual bool Ke386IoSetAccessProcess(Process* process, int mapNumber) = 0;

  // Port instructions in kernel mode, past any permission map.
  virtual std::uint8_t ReadPortUchar(std::uint16_t port) = 0;
  virtual void WritePortUchar(std::uint16_t port, std::uint8_t value) = 0;

  // Maskable interrupts of the executing processor.
  virtual void DisableInterrupts() = 0;
  virtual void EnableInterrupts() = 0;

  // Reads physical memory (the firmware's data area lives there); false where the address
  // range is not mapped.
  virtual bool ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t bytes) = 0;

 protected:
  ~Kernel() = default;  // a driver never owns or deletes the kernel
};

// The entry every driver module exports under this name, with C linkage. It returns
// kStatusSuccess when the driver is loaded; on any other status the kernel unloads the
// module again, and the driver must have released what it took.
using DriverEntryRoutine = NtStatus (*)(Kernel& kernel, DriverObject& driver);
constexpr const char* kDriverEntryName = "DriverEntry";

// What a driver module says about itself, exported under kDriverVersionName: the fields of
// a version resource.
struct DriverVersionInfo {
  const char* fileDescription;
  const char* productName;
  const char* internalName;
  const char* originalFilename;
  const char* fileVersion;
  const char* productVersion;
  std::uint16_t fixedVersion[4];
};
constexpr const char* kDriverVersionName = "DriverVersion";

}  // namespace tormix::kernel
