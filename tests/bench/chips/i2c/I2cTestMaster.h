#pragma once

#include <cstdint>
#include <vector>

#include "bench/chips/i2c/I2cEeprom.h"

namespace tormix::bench::fixtures {

// A bus master written from the I2C waveforms: data changes only while SCL is low, START
// and STOP move SDA while SCL is high, and every line level holds for `halfPeriod`. The bus
// SDA is the wired-AND of the master and the chip.
class I2cTestMaster {
 public:
  I2cTestMaster(I2cEeprom& chip, simpc::VirtualTime halfPeriod = 5'000) : chip_(chip), half_(halfPeriod) {
    pins_.vcc = true;
    pins_.pin7 = false;  // WP held low, as the adapter does for these parts
    Apply();
  }

  void Start() {
    Sda(true);
    Scl(true);
    Sda(false);
    Scl(false);
  }
  void Stop() {
    Sda(false);
    Scl(true);
    Sda(true);
  }
  // Sends a byte and returns whether the chip acknowledged it.
  bool Send(std::uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
      Sda(((byte >> bit) & 1) != 0);
      Scl(true);
      Scl(false);
    }
    Sda(true);
    Scl(true);
    const bool ack = !BusSda();
    Scl(false);
    return ack;
  }
  // Clocks a byte in with eight clocks, leaving the acknowledge clock to the caller.
  std::uint8_t ReceiveBits() {
    Sda(true);
    std::uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
      Scl(true);
      byte = static_cast<std::uint8_t>((byte << 1) | (BusSda() ? 1 : 0));
      Scl(false);
    }
    return byte;
  }
  // Receives a byte, then acknowledges it (more to come) or not.
  std::uint8_t Receive(bool ack) {
    const std::uint8_t byte = ReceiveBits();
    Sda(!ack);
    Scl(true);
    Scl(false);
    return byte;
  }

  bool WriteByte(std::uint8_t control, std::uint8_t address, std::uint8_t value) {
    Start();
    const bool ok = Send(control) && Send(address) && Send(value);
    Stop();
    return ok;
  }
  // Random read; -1 when a byte was not acknowledged.
  int ReadByte(std::uint8_t control, std::uint8_t address) {
    Start();
    if (!Send(control) || !Send(address)) {
      Stop();
      return -1;
    }
    Start();
    if (!Send(static_cast<std::uint8_t>(control | 1))) {
      Stop();
      return -1;
    }
    const int value = Receive(false);
    Stop();
    return value;
  }

  void Wait(simpc::VirtualTime duration) {
    now_ += duration;
    Apply();
  }
  void Pin7(bool level) {
    pins_.pin7 = level;
    Step();
  }
  void Power(bool on) {
    pins_.vcc = on;
    Step();
  }
  simpc::VirtualTime Now() const { return now_; }
  bool BusSda() const { return masterSda_ && !chip_.PullsSdaLow(); }

 private:
  void Scl(bool level) {
    pins_.scl = level;
    Step();
  }
  void Sda(bool level) {
    masterSda_ = level;
    Step();
  }
  void Step() {
    Apply();
    now_ += half_;
  }
  void Apply() {
    pins_.sda = BusSda();
    chip_.Update(pins_, now_);
    pins_.sda = BusSda();  // the chip may have let go of, or taken, the line
  }

  I2cEeprom& chip_;
  simpc::VirtualTime half_;
  simpc::VirtualTime now_ = 1'000'000;
  I2cEepromPins pins_;
  bool masterSda_ = true;
};

}  // namespace tormix::bench::fixtures
