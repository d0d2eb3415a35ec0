#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/Backend.h"
#include "platform/PortBus.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/UartBridge.h"

namespace tormix::linuxpc {

// The port bus of a real-port backend as the program sees it: the serial port's eight
// registers go to the register bridge while the port's tty is open (the system's serial
// API owns the port then, as it does on a USB adapter), every other access to the backend's
// own bus. With no tty open, a real 16550 is reached directly where that bus can.
class SerialRegisterBus : public PortBus {
 public:
  SerialRegisterBus(PortBus& ports, LinuxFiles& files, TtyIo& tty) : ports_(ports), files_(files), bridge_(tty) {}

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  // The serial port the settings name.
  void Use(const PortsInUse& ports);

 private:
  // The open tty behind a register of the serial port, or null.
  std::shared_ptr<TtyLine> BridgedTty(std::uint16_t port);

  PortBus& ports_;
  LinuxFiles& files_;
  UartBridge bridge_;
  std::mutex lock_;
  std::string comPort_;  // lock held
  std::atomic<std::uint16_t> comBase_{0};
};

}  // namespace tormix::linuxpc
