#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Files.h"

namespace tormix::simpc {

// One open instance of a named device of the simulated PC. Each call returns a system
// error code, 0 for success; what a device does not offer is an invalid function.
class SimOpenDevice {
 public:
  virtual ~SimOpenDevice() = default;
  virtual std::uint32_t DeviceControl(std::uint32_t code, const void* input, std::uint32_t inputSize,
                                      void* output, std::uint32_t outputSize, std::uint32_t* returned);
  virtual std::uint32_t Read(void* buffer, std::uint32_t size, std::uint32_t* transferred);
  virtual std::uint32_t Write(const void* buffer, std::uint32_t size, std::uint32_t* transferred);
};

// Opens a named device: a new open instance, or null with the reason in `*error`.
using SimDeviceFactory = std::function<std::unique_ptr<SimOpenDevice>(std::uint32_t* error)>;

// The simulated PC's namespace of devices. Names compare without regard to case, with or
// without the "\\.\" prefix. A device open once cannot be opened again until closed.
class SimFiles : public Files {
 public:
  // Makes `name` openable (a registration of the same name replaces the earlier one).
  void Register(const std::string& name, SimDeviceFactory factory);
  // The name goes away; handles already open stay usable until closed.
  void Unregister(const std::string& name);
  bool IsRegistered(const std::string& name) const;
  // Closes every open handle, as the end of the process that holds them does.
  void CloseAll();
  // The open instance behind `handle`, or null when the handle is not open.
  std::shared_ptr<SimOpenDevice> OpenDevice(FileHandle handle) const;

  FileHandle Open(const std::string& name) override;
  bool Close(FileHandle handle) override;
  bool DeviceControl(FileHandle handle, std::uint32_t code, const void* input, std::uint32_t inputSize,
                     void* output, std::uint32_t outputSize, std::uint32_t* returned) override;
  bool Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  bool Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  std::uint32_t LastError() const override;

 private:
  struct OpenFile {
    std::string name;
    std::shared_ptr<SimOpenDevice> device;
  };
  static std::string Canonical(const std::string& name);
  bool Finish(std::uint32_t error) const;

  mutable std::mutex lock_;
  std::map<std::string, SimDeviceFactory> names_;
  std::map<FileHandle, OpenFile> open_;
  FileHandle nextHandle_ = 0x40;
};

}  // namespace tormix::simpc
