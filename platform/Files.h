#pragma once

#include <cstdint>
#include <string>

namespace tormix {

// Open files and devices are known by handles; -1 is never a valid handle (0 is).
using FileHandle = std::int64_t;
constexpr FileHandle kInvalidFileHandle = -1;

// The system's error codes, as the program's messages and results carry them.
namespace syserror {
constexpr std::uint32_t kSuccess = 0;
constexpr std::uint32_t kInvalidFunction = 1;
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kNotReady = 21;
constexpr std::uint32_t kGenFailure = 31;
constexpr std::uint32_t kInvalidParameter = 87;
constexpr std::uint32_t kCallNotImplemented = 120;
constexpr std::uint32_t kInsufficientBuffer = 122;
constexpr std::uint32_t kInvalidName = 123;
constexpr std::uint32_t kModNotFound = 126;
constexpr std::uint32_t kProcNotFound = 127;
constexpr std::uint32_t kBadPathname = 161;
constexpr std::uint32_t kAlreadyExists = 183;
constexpr std::uint32_t kBadExeFormat = 193;
constexpr std::uint32_t kInvalidServiceControl = 1052;
constexpr std::uint32_t kServiceAlreadyRunning = 1056;
constexpr std::uint32_t kServiceDisabled = 1058;
constexpr std::uint32_t kServiceDoesNotExist = 1060;
constexpr std::uint32_t kServiceCannotAcceptCtrl = 1061;
constexpr std::uint32_t kServiceNotActive = 1062;
constexpr std::uint32_t kServiceMarkedForDelete = 1072;
constexpr std::uint32_t kServiceExists = 1073;
constexpr std::uint32_t kNoSystemResources = 1450;
}  // namespace syserror

// Files and devices opened by name: the driver's device ("\\.\tormixio"), the printer
// ports "LPT1".."LPT4" and the serial ports "COM1".."COM4". Every open is read/write, no
// sharing, open-existing: a second open of a device that is open fails. A failed call
// returns false (or the invalid handle) and leaves its reason in LastError() of the
// calling thread.
class Files {
 public:
  virtual ~Files() = default;
  virtual FileHandle Open(const std::string& name) = 0;
  virtual bool Close(FileHandle handle) = 0;
  virtual bool DeviceControl(FileHandle handle, std::uint32_t code, const void* input,
                             std::uint32_t inputSize, void* output, std::uint32_t outputSize,
                             std::uint32_t* returned) = 0;
  virtual bool Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) = 0;
  virtual bool Write(FileHandle handle, const void* buffer, std::uint32_t size,
                     std::uint32_t* transferred) = 0;
  virtual std::uint32_t LastError() const = 0;
};

}  // namespace tormix
