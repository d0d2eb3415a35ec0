#include "platform/linux/PortInstructions.h"

#include <cerrno>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define TORMIX_HAS_PORT_IO 1
#endif

namespace tormix::linuxpc {

namespace {

class X86PortInstructions : public PortInstructions {
 public:
  int Permit(std::uint16_t first, std::uint16_t count, bool on) override {
#ifdef TORMIX_HAS_PORT_IO
    // ioperm reaches the first 1024 ports; beyond them only the I/O privilege level does.
    const bool low = static_cast<unsigned>(first) + count <= 0x400;
    const int result = low ? ioperm(first, count, on ? 1 : 0) : iopl(on ? 3 : 0);
    return result == 0 ? 0 : errno;
#else
    (void)first, (void)count, (void)on;
    return ENOSYS;
#endif
  }
  std::uint8_t In(std::uint16_t port) override {
#ifdef TORMIX_HAS_PORT_IO
    return inb(port);
#else
    (void)port;
    return 0xFF;
#endif
  }
  void Out(std::uint16_t port, std::uint8_t value) override {
#ifdef TORMIX_HAS_PORT_IO
    outb(value, port);
#else
    (void)port, (void)value;
#endif
  }
};

}  // namespace

PortInstructions& ProcessorPortInstructions() {
  static X86PortInstructions instructions;
  return instructions;
}

}  // namespace tormix::linuxpc
