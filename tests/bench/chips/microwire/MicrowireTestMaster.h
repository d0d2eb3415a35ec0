#pragma once

#include <cstdint>

#include "bench/chips/microwire/MicrowireEeprom.h"

namespace tormix::bench::fixtures {

// A bus master written from the Microwire waveforms: with CS high, DI is set while SK is
// low and taken on its rising edge; DO is looked at after the rising edge that shifts a
// bit out. Every level holds for `halfPeriod`.
class MicrowireTestMaster {
 public:
  MicrowireTestMaster(MicrowireEeprom& chip, bool words, simpc::VirtualTime halfPeriod = 2'000)
      : chip_(chip), half_(halfPeriod) {
    pins_.vcc = true;
    pins_.org = words;
    Apply();
  }

  void Select() { Set(pins_.cs, true); }
  void Deselect() {
    Set(pins_.di, false);
    Set(pins_.cs, false);
  }
  // One clock with DI at `di`; returns DO as it stands after the rising edge.
  bool Clock(bool di) {
    Set(pins_.di, di);
    Set(pins_.sk, true);
    const bool out = Do();
    Set(pins_.sk, false);
    return out;
  }
  void SendBits(std::uint32_t value, int bits) {
    for (int bit = bits - 1; bit >= 0; --bit) Clock(((value >> bit) & 1) != 0);
  }
  std::uint32_t ReceiveBits(int bits) {
    std::uint32_t value = 0;
    for (int bit = 0; bit < bits; ++bit) value = (value << 1) | (Clock(false) ? 1u : 0u);
    return value;
  }
  // Select, start bit, opcode and address.
  void Instruction(std::uint8_t opcode, std::uint32_t address, int addressBits) {
    Deselect();
    Select();
    Clock(true);
    SendBits(opcode, 2);
    SendBits(address, addressBits);
  }

  // A READ of one location: the dummy bit and the data.
  struct ReadResult {
    bool dummy;
    std::uint32_t data;
  };
  ReadResult Read(std::uint32_t address, int addressBits, int dataBits) {
    Instruction(0b10, address, addressBits);
    const bool dummy = Do();
    const std::uint32_t data = ReceiveBits(dataBits);
    Deselect();
    return {dummy, data};
  }
  void Write(std::uint32_t address, std::uint32_t data, int addressBits, int dataBits) {
    Instruction(0b01, address, addressBits);
    SendBits(data, dataBits);
    Deselect();
  }
  void Enable(int addressBits) { Special(0b11, addressBits); }
  void Disable(int addressBits) { Special(0b00, addressBits); }
  void EraseAll(int addressBits) { Special(0b10, addressBits); }
  void WriteAll(std::uint32_t data, int addressBits, int dataBits) {
    Instruction(0b00, 0b01u << (addressBits - 2), addressBits);
    SendBits(data, dataBits);
    Deselect();
  }
  void Erase(std::uint32_t address, int addressBits) {
    Instruction(0b11, address, addressBits);
    Deselect();
  }
  // CS high without a clock: DO shows BUSY (false) or READY (true) after a programming cycle began.
  bool Status() {
    Select();
    return Do();
  }

  void Wait(simpc::VirtualTime duration) {
    now_ += duration;
    Apply();
  }
  void Power(bool on) { Set(pins_.vcc, on); }
  simpc::VirtualTime Now() const { return now_; }
  bool Do() {
    chip_.Settle(now_);
    return chip_.DoHigh(now_);
  }

 private:
  void Special(std::uint8_t which, int addressBits) {
    Instruction(0b00, static_cast<std::uint32_t>(which) << (addressBits - 2), addressBits);
    Deselect();
  }
  void Set(bool& pin, bool level) {
    pin = level;
    Apply();
    now_ += half_;
  }
  void Apply() { chip_.Update(pins_, now_); }

  MicrowireEeprom& chip_;
  simpc::VirtualTime half_;
  simpc::VirtualTime now_ = 1'000'000;
  MicrowireEepromPins pins_;
};

}  // namespace tormix::bench::fixtures
