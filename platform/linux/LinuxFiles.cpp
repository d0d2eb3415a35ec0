#include "platform/linux/LinuxFiles.h"

#include <sys/stat.h>

namespace tormix::linuxpc {

namespace {
thread_local std::uint32_t lastError = syserror::kSuccess;
}

std::string LinuxFiles::DevicePath(const std::string& name) {
  std::string upper = name.rfind("\\\\.\\", 0) == 0 ? name.substr(4) : name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper.size() != 4 || upper[3] < '1' || upper[3] > '4') return {};
  const char index = static_cast<char>(upper[3] - 1);
  if (upper.rfind("LPT", 0) == 0) return std::string("/dev/parport") + index;
  if (upper.rfind("COM", 0) == 0) return std::string("/dev/ttyS") + index;
  return {};
}

bool LinuxFiles::Finish(std::uint32_t error) const {
  lastError = error;
  return error == syserror::kSuccess;
}

FileHandle LinuxFiles::Open(const std::string& name) {
  const std::string path = DevicePath(name);
  struct stat node {};
  if (path.empty() || stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) {
    Finish(syserror::kFileNotFound);
    return kInvalidFileHandle;
  }
  std::lock_guard<std::mutex> hold(lock_);
  for (const auto& [handle, openPath] : open_) {
    if (openPath == path) {
      Finish(syserror::kAccessDenied);
      return kInvalidFileHandle;
    }
  }
  const FileHandle handle = nextHandle_;
  nextHandle_ += 4;
  open_[handle] = path;
  Finish(syserror::kSuccess);
  return handle;
}

bool LinuxFiles::Close(FileHandle handle) {
  std::lock_guard<std::mutex> hold(lock_);
  return Finish(open_.erase(handle) ? syserror::kSuccess : syserror::kInvalidHandle);
}

bool LinuxFiles::DeviceControl(FileHandle, std::uint32_t, const void*, std::uint32_t, void*,
                               std::uint32_t, std::uint32_t* returned) {
  if (returned) *returned = 0;
  return Finish(syserror::kInvalidFunction);
}

bool LinuxFiles::Read(FileHandle, void*, std::uint32_t, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  return Finish(syserror::kInvalidFunction);
}

bool LinuxFiles::Write(FileHandle, const void*, std::uint32_t, std::uint32_t* transferred) {
  if (transferred) *transferred = 0;
  return Finish(syserror::kInvalidFunction);
}

std::uint32_t LinuxFiles::LastError() const { return lastError; }

}  // namespace tormix::linuxpc
