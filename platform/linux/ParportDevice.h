#pragma once

#include <string>

namespace tormix::linuxpc {

// The ppdev calls the ppdev backend makes on a printer port's device node; tests put a
// recording fake in their place.
class ParportDevice {
 public:
  virtual ~ParportDevice() = default;
  // A descriptor, or minus the errno of the failure.
  virtual int Open(const std::string& path) = 0;
  // 0, or the errno of the failure.
  virtual int Ioctl(int fd, unsigned long request, unsigned char* argument) = 0;
  virtual void Close(int fd) = 0;
};

// The system's: open(2), ioctl(2), close(2).
ParportDevice& SystemParportDevice();

}  // namespace tormix::linuxpc
