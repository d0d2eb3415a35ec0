#include "platform/linux/SerialRegisterBus.h"

namespace tormix::linuxpc {

std::shared_ptr<TtyLine> SerialRegisterBus::BridgedTty(std::uint16_t port) {
  const std::uint16_t base = comBase_.load(std::memory_order_relaxed);
  if (base == 0 || port < base || port >= base + 8) return nullptr;
  std::string name;
  {
    std::lock_guard<std::mutex> hold(lock_);
    name = comPort_;
  }
  return files_.OpenTtyOf(name);
}

std::uint8_t SerialRegisterBus::In8(std::uint16_t port) {
  if (auto tty = BridgedTty(port)) return bridge_.In(tty->fd, static_cast<unsigned>(port - comBase_.load()));
  return ports_.In8(port);
}

void SerialRegisterBus::Out8(std::uint16_t port, std::uint8_t value) {
  if (auto tty = BridgedTty(port)) return bridge_.Out(tty->fd, static_cast<unsigned>(port - comBase_.load()), value);
  ports_.Out8(port, value);
}

void SerialRegisterBus::Use(const PortsInUse& ports) {
  std::lock_guard<std::mutex> hold(lock_);
  comPort_ = ports.comPort;
  comBase_.store(ports.comBase, std::memory_order_relaxed);
}

}  // namespace tormix::linuxpc
