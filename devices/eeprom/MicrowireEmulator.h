#pragma once

#include <cstdint>

#include "analyser/ItemLog.h"
#include "devices/EmulatedMemory.h"
#include "session/Session.h"

namespace tormix {

// The adapter as a Microwire EEPROM on a target's bus: CS arrives on Input4, SK on Input1,
// DI on Input2, and the adapter drives the target's DO through Output2 (set: DO low). A
// command becomes the Microwire monitor's items: the start item with its opcode marks, an
// item per address and data field, an error item where CS dropped inside a field. WRITE
// stores its word, READ sends the word MSB first (each bit put on DO while SK is low, no
// dummy 0 before it), WRAL is logged; ERASE, ERAL, EWEN and EWDS change nothing.
class MicrowireEmulator {
 public:
  // `addressBits` and `wordBits` (8 or 16) of the emulated row; words of 16 bits sit in
  // `memory` high byte first.
  MicrowireEmulator(Session& session, EmulatedMemory& memory, int addressBits, int wordBits, ItemLog& log);

  // Answers the bus until the Stop Button (or the break flag) ends it; DO is released.
  void Run();

 private:
  // A field ended by CS going low.
  struct Dropped {};
  // Thrown out of every wait when the emulation is to end.
  struct Stopped {};

  void Sample();
  bool Sk() const { return sample_ & 0x80; }
  bool Di() const { return sample_ & 0x40; }
  bool Cs() const { return sample_ & 0x10; }
  // Waits until SK has the level `high`; Dropped when CS goes low on the way.
  void WaitClock(bool high);
  std::uint32_t Field(int bits);
  void Command();
  void SendWord(std::uint16_t word);
  void DriveDo(bool high);
  std::uint32_t Words() const;
  std::uint16_t Word(std::uint32_t address) const;
  void Store(std::uint32_t address, std::uint16_t word);

  Session& session_;
  EmulatedMemory& memory_;
  int addressBits_;
  int wordBits_;
  ItemLog& log_;
  std::uint16_t dataPort_;
  std::uint16_t statusPort_;
  std::uint8_t sample_ = 0;
  std::uint32_t index_ = 0;
  std::uint32_t partial_ = 0;  // the bits of the field being read
  bool driving_ = false;
};

}  // namespace tormix
