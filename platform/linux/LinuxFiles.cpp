#include "platform/linux/LinuxFiles.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace tormix::linuxpc {

namespace {
thread_local std::uint32_t lastError = syserror::kSuccess;
}

std::uint32_t SystemErrorFromErrno(int error) {
  switch (error) {
    case 0: return syserror::kSuccess;
    case ENOENT: case ENXIO: case ENODEV: return syserror::kFileNotFound;
    case EACCES: case EPERM: case EBUSY: return syserror::kAccessDenied;
    case EBADF: return syserror::kInvalidHandle;
    case EINVAL: return syserror::kInvalidParameter;
    case ENOTTY: return syserror::kInvalidFunction;
    default: return syserror::kGenFailure;
  }
}

TtyLine::~TtyLine() {
  if (fd >= 0) close(fd);
}

std::string LinuxFiles::Canonical(const std::string& name) {
  std::string upper = name.rfind("\\\\.\\", 0) == 0 ? name.substr(4) : name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string LinuxFiles::DevicePath(const std::string& name) {
  const std::string upper = Canonical(name);
  if (upper.size() != 4 || upper[3] < '1' || upper[3] > '4') return {};
  const char index = static_cast<char>(upper[3] - 1);
  if (upper.rfind("LPT", 0) == 0) return std::string("/dev/parport") + index;
  if (upper.rfind("COM", 0) == 0) return std::string("/dev/ttyS") + index;
  return {};
}

void LinuxFiles::SetDevicePath(const std::string& name, const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (path.empty()) {
    configuredPaths_.erase(Canonical(name));
  } else {
    configuredPaths_[Canonical(name)] = path;
  }
}

std::string LinuxFiles::PathOf(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  return PathFor(name);
}

std::shared_ptr<TtyLine> LinuxFiles::OpenTtyOf(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::string path = PathFor(name);
  for (const auto& [handle, node] : open_) {
    if (node.path == path && node.tty) return node.tty;
  }
  return nullptr;
}

std::string LinuxFiles::PathFor(const std::string& name) {
  auto configured = configuredPaths_.find(Canonical(name));
  if (configured != configuredPaths_.end()) return configured->second;
  return DevicePath(name);
}

bool LinuxFiles::Finish(std::uint32_t error) const {
  lastError = error;
  return error == syserror::kSuccess;
}

FileHandle LinuxFiles::Open(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::string path = PathFor(name);
  struct stat node {};
  if (path.empty() || stat(path.c_str(), &node) != 0 || !S_ISCHR(node.st_mode)) {
    Finish(syserror::kFileNotFound);
    return kInvalidFileHandle;
  }
  for (const auto& [handle, openNode] : open_) {
    if (openNode.path == path) {
      Finish(syserror::kAccessDenied);
      return kInvalidFileHandle;
    }
  }
  const FileHandle handle = nextHandle_;
  nextHandle_ += 4;
  open_[handle] = {path, Canonical(name).rfind("COM", 0) == 0, nullptr};
  Finish(syserror::kSuccess);
  return handle;
}

bool LinuxFiles::Close(FileHandle handle) {
  std::shared_ptr<TtyLine> closing;  // the tty closes outside the lock, once no call uses it
  std::lock_guard<std::mutex> hold(lock_);
  auto found = open_.find(handle);
  if (found == open_.end()) return Finish(syserror::kInvalidHandle);
  closing = std::move(found->second.tty);
  open_.erase(found);
  return Finish(syserror::kSuccess);
}

std::shared_ptr<TtyLine> LinuxFiles::Tty(FileHandle handle, std::uint32_t* error) {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = open_.find(handle);
  if (found == open_.end()) {
    *error = syserror::kInvalidHandle;
    return nullptr;
  }
  OpenNode& node = found->second;
  if (!node.serial) {
    *error = syserror::kInvalidFunction;
    return nullptr;
  }
  if (node.tty) {
    *error = syserror::kSuccess;
    return node.tty;
  }
  const int fd = open(node.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = SystemErrorFromErrno(errno);
    return nullptr;
  }
  auto tty = std::make_shared<TtyLine>();
  tty->fd = fd;
  termios settings {};
  if (tcgetattr(fd, &settings) != 0) {
    *error = syserror::kInvalidFunction;  // a character device that is no terminal
    return nullptr;
  }
  // A binary line: no echo, no line editing, no translation, reads that never wait (the
  // serial API does its own waiting), and no modem control of the line discipline.
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~CRTSCTS;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &settings) != 0) {
    *error = SystemErrorFromErrno(errno);
    return nullptr;
  }
  ioctl(fd, TIOCEXCL);  // no sharing, as the open promised; not every tty offers it
  node.tty = tty;
  *error = syserror::kSuccess;
  return tty;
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
