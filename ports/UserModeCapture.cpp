#include "ports/UserModeCapture.h"

namespace tormix {

namespace {

// Interrupts come back on however the loop ends (a port fault included).
class InterruptsOff {
 public:
  explicit InterruptsOff(Cpu& cpu) : cpu_(cpu) { cpu_.DisableInterrupts(); }
  ~InterruptsOff() { cpu_.EnableInterrupts(); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  Cpu& cpu_;
};

}  // namespace

std::uint32_t UserModeCapture(PortBus& ports, Cpu& cpu, std::uint16_t base, std::uint8_t andMask, std::uint8_t xorMask,
                              UserCaptureBuffer<std::uint32_t> buffer) {
  const auto status = static_cast<std::uint16_t>(base + 1);
  InterruptsOff off(cpu);
  return UserModeCaptureLoop(buffer, andMask, xorMask, [&] { return ports.In8(status); });
}

}  // namespace tormix
