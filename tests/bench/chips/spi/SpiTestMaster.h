#pragma once

#include <cstdint>
#include <vector>

#include "bench/chips/spi/SpiEeprom.h"

namespace tormix::bench::fixtures {

// A bus master written from the SPI mode 0 waveforms: SCK idles low, SI is set while SCK is
// low and taken on its rising edge, SO is looked at while SCK is high. Every level holds for
// `halfPeriod`.
class SpiTestMaster {
 public:
  explicit SpiTestMaster(SpiEeprom& chip, simpc::VirtualTime halfPeriod = 1'000) : chip_(chip), half_(halfPeriod) {
    pins_.vcc = true;
    Apply();
    now_ += half_;
  }

  void Select() { Set(pins_.cs, false); }
  void Deselect() {
    Set(pins_.sck, false);
    Set(pins_.cs, true);
  }
  std::uint8_t Byte(std::uint8_t out) { return Bits(out, 8); }
  // The low `count` bits of `out`, most significant first.
  std::uint8_t Bits(std::uint8_t out, int count) {
    std::uint8_t in = 0;
    for (int bit = count - 1; bit >= 0; --bit) {
      Set(pins_.si, ((out >> bit) & 1) != 0);
      Set(pins_.sck, true);
      in = static_cast<std::uint8_t>((in << 1) | (chip_.SoHigh() ? 1 : 0));
      Set(pins_.sck, false);
    }
    return in;
  }
  // One instruction: the bytes go out, the bytes that came back are returned.
  std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& out) {
    Select();
    std::vector<std::uint8_t> in;
    for (const std::uint8_t byte : out) in.push_back(Byte(byte));
    Deselect();
    return in;
  }
  void Enable() { Frame({0x06}); }
  std::uint8_t Status() { return Frame({0x05, 0})[1]; }
  void WriteStatus(std::uint8_t value) { Frame({0x01, value}); }

  void Wait(simpc::VirtualTime duration) {
    now_ += duration;
    Apply();
  }
  void Power(bool on) { Set(pins_.vcc, on); }

 private:
  void Set(bool& pin, bool level) {
    pin = level;
    Apply();
    now_ += half_;
  }
  void Apply() {
    chip_.Settle(now_);
    chip_.Update(pins_, now_);
  }

  SpiEeprom& chip_;
  simpc::VirtualTime half_;
  simpc::VirtualTime now_ = 1'000'000;
  SpiEepromPins pins_;
};

}  // namespace tormix::bench::fixtures
