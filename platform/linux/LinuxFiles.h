#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Files.h"
#include "platform/SerialPorts.h"

namespace tormix::linuxpc {

// The tty behind an open COM handle, as the serial API uses it: opened on the API's first
// call on the handle and closed with the handle, with what the API keeps beside termios.
struct TtyLine {
  TtyLine() = default;
  TtyLine(const TtyLine&) = delete;
  TtyLine& operator=(const TtyLine&) = delete;
  ~TtyLine();

  int fd = -1;
  std::mutex lock;  // guards the two settings below
  SerialTimeouts timeouts;
  RtsControl rtsControl = RtsControl::Enable;
};

// The port names on Linux: "LPTn" is /dev/parport(n-1), "COMn" is /dev/ttyS(n-1), unless a
// path was configured for the name. A port "opens" when its device node exists; the node
// itself is not opened here, since opening a tty raises DTR and RTS, which are adapter
// lines. A COM port's tty is opened only when the serial API is first used on the handle
// (Tty below), which is where the system's open would raise them too. There is no driver
// device on Linux.
class LinuxFiles : public Files {
 public:
  FileHandle Open(const std::string& name) override;
  bool Close(FileHandle handle) override;
  bool DeviceControl(FileHandle handle, std::uint32_t code, const void* input, std::uint32_t inputSize,
                     void* output, std::uint32_t outputSize, std::uint32_t* returned) override;
  bool Read(FileHandle handle, void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  bool Write(FileHandle handle, const void* buffer, std::uint32_t size, std::uint32_t* transferred) override;
  std::uint32_t LastError() const override;

  // The usual device node behind a port name, or empty for a name that is not a port.
  static std::string DevicePath(const std::string& name);
  // Makes `name` lead to `path` instead (a USB adapter, a pty); an empty path undoes it.
  void SetDevicePath(const std::string& name, const std::string& path);
  // The device node `name` leads to now; empty for a name that is no port.
  std::string PathOf(const std::string& name);
  // The tty of `name` while a handle holds it open (the serial API has been used on it),
  // else null.
  std::shared_ptr<TtyLine> OpenTtyOf(const std::string& name);

  // The tty of an open COM handle, opened now if it is not yet (read/write, no controlling
  // terminal, non-blocking, exclusive, raw). Null with a system error code in `*error` when
  // the handle is not open, is no COM port, or its tty does not open.
  std::shared_ptr<TtyLine> Tty(FileHandle handle, std::uint32_t* error);

 private:
  struct OpenNode {
    std::string path;
    bool serial = false;
    std::shared_ptr<TtyLine> tty;
  };
  static std::string Canonical(const std::string& name);
  std::string PathFor(const std::string& name);  // lock held
  bool Finish(std::uint32_t error) const;

  std::mutex lock_;
  std::map<std::string, std::string> configuredPaths_;
  std::map<FileHandle, OpenNode> open_;
  FileHandle nextHandle_ = 0x40;
};

// A system error code for an errno value.
std::uint32_t SystemErrorFromErrno(int error);

}  // namespace tormix::linuxpc
