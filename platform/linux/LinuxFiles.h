#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/Files.h"

namespace tormix::linuxpc {

// The port names on Linux: "LPTn" is /dev/parport(n-1), "COMn" is /dev/ttyS(n-1). A port
// "opens" when its device node exists; the node itself is not opened here, since opening a
// tty raises DTR and RTS, which are adapter lines. There is no driver device on Linux.
class LinuxFiles : public Files {
 public:
  FileHandle Open(const std::string& name) override;
  bool Close(FileHandle handle) override;
  bool DeviceControl(FileHandle handle, std::uint32_t code, const void* input, std::uint32_t inputSize,
                     void* output, std::uint32_t outputSize, std::uint32_t* returned) override;
  bool Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  bool Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  std::uint32_t LastError() const override;

  // The device node behind a port name, or empty for a name that is not a port.
  static std::string DevicePath(const std::string& name);

 private:
  bool Finish(std::uint32_t error) const;

  std::mutex lock_;
  std::map<FileHandle, std::string> open_;
  FileHandle nextHandle_ = 0x40;
};

}  // namespace tormix::linuxpc
