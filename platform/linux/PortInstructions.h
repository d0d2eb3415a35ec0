#pragma once

#include <cstdint>

namespace tormix::linuxpc {

// The processor's port instructions and the kernel's grant of them, as the direct backend
// uses them; tests put a recording fake in their place, since a real `in` on an ungranted
// port ends the process.
class PortInstructions {
 public:
  virtual ~PortInstructions() = default;
  // Grants (or takes back) ports first .. first + count - 1; 0, or the errno of the refusal.
  virtual int Permit(std::uint16_t first, std::uint16_t count, bool on) = 0;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

// The real ones: ioperm for the ports below 0x400, the I/O privilege level above them.
// Without port instructions (not x86) every Permit fails with ENOSYS.
PortInstructions& ProcessorPortInstructions();

}  // namespace tormix::linuxpc
