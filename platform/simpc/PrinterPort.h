#pragma once

#include <cstdint>
#include <string>

#include "platform/simpc/LptPeripheral.h"
#include "platform/simpc/PortDevice.h"

namespace tormix::simpc {

// A standard (SPP) printer port: data register at the base, status at base+1, control at
// base+2. The data register reads back its latch; nothing plugged in reads as open inputs
// pulled high.
class PrinterPort : public PortDevice {
 public:
  static constexpr std::uint16_t kRegisterCount = 3;

  PrinterPort(std::string name, std::uint16_t base) : name_(std::move(name)), base_(base) {}

  void Plug(LptPeripheral* peripheral) { peripheral_ = peripheral; }
  LptPeripheral* Plugged() const { return peripheral_; }

  const std::string& Name() const { return name_; }
  std::uint16_t Base() const { return base_; }
  std::uint8_t DataLatch() const { return data_; }
  std::uint8_t ControlLatch() const { return control_; }

  std::uint8_t Read(std::uint16_t offset, VirtualTime now) override;
  void Write(std::uint16_t offset, std::uint8_t value, VirtualTime now) override;

 private:
  std::string name_;
  std::uint16_t base_;
  LptPeripheral* peripheral_ = nullptr;
  std::uint8_t data_ = 0;
  std::uint8_t control_ = 0;
};

}  // namespace tormix::simpc
