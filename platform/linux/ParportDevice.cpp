#include "platform/linux/ParportDevice.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace tormix::linuxpc {

namespace {

class SystemParport : public ParportDevice {
 public:
  int Open(const std::string& path) override {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
  }
  int Ioctl(int fd, unsigned long request, unsigned char* argument) override {
    return ioctl(fd, request, argument) == 0 ? 0 : errno;
  }
  void Close(int fd) override { close(fd); }
};

}  // namespace

ParportDevice& SystemParportDevice() {
  static SystemParport device;
  return device;
}

}  // namespace tormix::linuxpc
