/*
 * Keeps one table of openable device names and one of open handles, and passes each handle's
 * requests to the device object behind it. Register stores a factory under a canonical name; Open
 * reserves the name, runs the factory and puts the result behind a new handle. One mutex guards
 * both tables and is let go before factories, device calls and device destructors run, since these
 * may come back to add or remove names. Open, Close and the requests leave their outcome in a
 * per-thread code that LastError returns.
 */
#include "platform/simpc/SimFiles.h"

namespace tormix::simpc {

namespace {
// One value per thread, shared by all SimFiles objects used on it, so a failure on one thread does
// not disturb another's LastError.
thread_local std::uint32_t lastError = syserror::kSuccess;
}

std::uint32_t SimOpenDevice::DeviceControl(std::uint32_t, const void*, std::uint32_t, void*,
                                           std::uint32_t, std::uint32_t* returned) {
  if (returned) *returned = 0;
  return syserror::kInvalidFunction;
}

std::uint32_t SimOpenDevice::Read(void*, std::uint32_t, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  return syserror::kInvalidFunction;
}

std::uint32_t SimOpenDevice::Write(const void*, std::uint32_t, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  return syserror::kInvalidFunction;
}

std::string SimFiles::Canonical(const std::string& name) {
  // Both tables depend on this one spelling: "\\.\Lpt1" and "lpt1" both become "LPT1". The prefix
  // is cut once, and only ASCII letters change, whatever the locale.
  std::string canonical = name.rfind("\\\\.\\", 0) == 0 ? name.substr(4) : name;
  for (char& c : canonical) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return canonical;
}

bool SimFiles::Finish(std::uint32_t error) const {
  lastError = error;
  return error == syserror::kSuccess;
}

void SimFiles::Register(const std::string& name, SimDeviceFactory factory) {
  std::lock_guard<std::mutex> hold(lock_);
  names_[Canonical(name)] = std::move(factory);
}

void SimFiles::Unregister(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  names_.erase(Canonical(name));
}

bool SimFiles::IsRegistered(const std::string& name) const {
  std::lock_guard<std::mutex> hold(lock_);
  return names_.count(Canonical(name)) != 0;
}

FileHandle SimFiles::Open(const std::string& name) {
  const std::string canonical = Canonical(name);
  SimDeviceFactory factory;
  FileHandle handle = kInvalidFileHandle;
  {
    // The name is taken (under a handle with no device yet) before the device opens, so
    // that two threads opening the same name cannot both get it.
    std::lock_guard<std::mutex> hold(lock_);
    auto found = names_.find(canonical);
    if (found == names_.end()) {
      Finish(syserror::kFileNotFound);
      return kInvalidFileHandle;
    }
    for (const auto& [open, file] : open_) {
      if (file.name == canonical) {
        Finish(syserror::kAccessDenied);
        return kInvalidFileHandle;
      }
    }
    factory = found->second;
    handle = nextHandle_;
    // The number is used up even if the factory then fails: after 0x40 comes 0x44.
    nextHandle_ += 4;
    open_[handle] = {canonical, nullptr};
  }
  std::uint32_t error = syserror::kSuccess;
  // Runs unlocked because SimKernel's factory takes the kernel lock, while CreateSymbolicLink
  // takes the kernel lock first and this one second; holding this lock here could deadlock the
  // two.
  std::shared_ptr<SimOpenDevice> device = factory(&error);
  std::lock_guard<std::mutex> hold(lock_);
  auto reserved = open_.find(handle);
  // The reservation can vanish while the factory runs, for instance through CloseAll; the new
  // device is then dropped and the open fails.
  if (!device || reserved == open_.end()) {
    if (reserved != open_.end()) open_.erase(reserved);
    Finish(!device && error != syserror::kSuccess ? error : syserror::kGenFailure);
    return kInvalidFileHandle;
  }
  reserved->second.device = std::move(device);
  Finish(syserror::kSuccess);
  return handle;
}

bool SimFiles::Close(FileHandle handle) {
  // Declared before the guard, so destroyed after it: a device's destructor may finish a driver
  // unload, which calls Unregister and would lock this mutex again.
  std::shared_ptr<SimOpenDevice> closing;  // released outside the lock
  std::lock_guard<std::mutex> hold(lock_);
  auto found = open_.find(handle);
  if (found == open_.end()) return Finish(syserror::kInvalidHandle);
  closing = std::move(found->second.device);
  open_.erase(found);
  return Finish(syserror::kSuccess);
}

void SimFiles::CloseAll() {
  std::map<FileHandle, OpenFile> closing;  // released outside the lock
  std::lock_guard<std::mutex> hold(lock_);
  closing.swap(open_);
}

std::shared_ptr<SimOpenDevice> SimFiles::OpenDevice(FileHandle handle) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = open_.find(handle);
  // A handle still reserved by Open also gives null here, so requests on it fail as on an invalid
  // handle.
  return found == open_.end() ? nullptr : found->second.device;
}

bool SimFiles::DeviceControl(FileHandle handle, std::uint32_t code, const void* input,
                             std::uint32_t inputSize, void* output, std::uint32_t outputSize,
                             std::uint32_t* returned) {
  if (returned) *returned = 0;
  // The shared pointer keeps the device alive through the call even if another thread closes the
  // handle meanwhile.
  auto device = OpenDevice(handle);
  if (!device) return Finish(syserror::kInvalidHandle);
  return Finish(device->DeviceControl(code, input, inputSize, output, outputSize, returned));
}

bool SimFiles::Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  auto device = OpenDevice(handle);
  if (!device) return Finish(syserror::kInvalidHandle);
  return Finish(device->Read(buffer, size, transferred));
}

bool SimFiles::Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  auto device = OpenDevice(handle);
  if (!device) return Finish(syserror::kInvalidHandle);
  return Finish(device->Write(buffer, size, transferred));
}

std::uint32_t SimFiles::LastError() const { return lastError; }

}  // namespace tormix::simpc
