#include "platform/simpc/PrinterPort.h"

namespace tormix::simpc {

namespace {
constexpr std::uint8_t kReservedStatusBits = 0x07;  // read as 1 on common ports
constexpr std::uint8_t kControlBits = 0x3F;         // bit 4 IRQ enable, bit 5 direction
constexpr std::uint8_t kUnusedControlBits = 0xC0;   // read as 1
}  // namespace

std::uint8_t PrinterPort::Read(std::uint16_t offset, VirtualTime now) {
  switch (offset) {
    case 0: return data_;
    case 1: {
      const std::uint8_t pins = peripheral_ ? peripheral_->InputPins(now) : lpt::kInputPins;
      return static_cast<std::uint8_t>(((pins & lpt::kInputPins) ^ lpt::kBusy) | kReservedStatusBits);
    }
    default: return static_cast<std::uint8_t>(control_ | kUnusedControlBits);
  }
}

void PrinterPort::Write(std::uint16_t offset, std::uint8_t value, VirtualTime now) {
  if (offset == 1) return;  // the status register is read-only
  if (offset == 0) {
    data_ = value;
  } else {
    control_ = value & kControlBits;
  }
  if (peripheral_) peripheral_->OutputsChanged(data_, control_, now);
}

}  // namespace tormix::simpc
