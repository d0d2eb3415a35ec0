#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "platform/simpc/VirtualClock.h"
#include "bench/chips/ChipMemory.h"
#include "bench/chips/microwire/MicrowireEepromCatalogue.h"

namespace tormix::bench {

// The levels a Microwire EEPROM sees on its input pins.
struct MicrowireEepromPins {
  bool vcc = false;
  bool cs = false;
  bool sk = false;
  bool di = false;
  bool org = true;  // high (or open): 16-bit words; low: bytes
};

// A 93Cxx Microwire EEPROM at line level. With CS high, the first DI high on a rising SK
// edge is the start bit; the two opcode bits and the address follow, most significant
// first, taken on rising edges, and so do a WRITE's data bits. READ drives a dummy 0 on DO
// after the last address bit and then one data bit after each rising edge, going on into
// the next location while CS stays high. WRITE, ERASE, ERAL and WRAL are self-timed: the
// cycle starts when CS falls after a complete instruction, and only while EWEN is in force
// (EWDS, and every power-up, disable them); while CS is high again, DO shows BUSY (low) and
// then READY (high) until the next start bit. During the cycle the chip takes no
// instruction. Cells are bytes: in 8-bit organisation address a is byte a, in 16-bit
// organisation word w is bytes 2w (high) and 2w + 1 (low).
class MicrowireEeprom {
 public:
  explicit MicrowireEeprom(const MicrowireEepromPart& part, std::string memoryFile = {});

  void Update(const MicrowireEepromPins& pins, simpc::VirtualTime now);
  // DO: false drives it low; true is high or released (an open DO reads high).
  bool DoHigh(simpc::VirtualTime now) const;

  // Completes a programming cycle that has run its time by `now`.
  void Settle(simpc::VirtualTime now);
  bool Busy(simpc::VirtualTime now) const { return cycle_ != Cycle::None && now < cycleEnds_; }
  bool WritesEnabled() const { return enabled_; }
  // Programming cycles begun since the chip was made, so that a fault can pick one.
  std::uint64_t CyclesBegun() const { return cyclesBegun_; }
  // The running cycle never ends (a part that hangs): BUSY until the supply goes.
  void Hang() { cycleEnds_ = std::numeric_limits<simpc::VirtualTime>::max(); }

  const MicrowireEepromPart& Part() const { return part_; }
  ChipMemory& Memory() { return memory_; }

 private:
  enum class State { Standby, AwaitStart, Opcode, Address, Data, Reading, Complete, Ignore };
  enum class Cycle { None, Write, Erase, EraseAll, WriteAll };

  void OnSelect();
  void OnDeselect(simpc::VirtualTime now);
  void OnClockRise(bool di, simpc::VirtualTime now);
  void Decode();
  void DriveNextReadBit();
  bool WordOrganised() const { return part_.addressBits8 == 0 || org_; }
  std::uint8_t AddressBits() const { return WordOrganised() ? part_.addressBits16 : part_.addressBits8; }
  std::uint8_t DataBits() const { return WordOrganised() ? 16 : 8; }
  std::uint32_t Locations() const { return WordOrganised() ? part_.size / 2 : part_.size; }
  std::uint16_t Load(std::uint32_t location) const;
  void Store(std::uint32_t location, std::uint16_t value);

  const MicrowireEepromPart& part_;
  ChipMemory memory_;
  MicrowireEepromPins last_;
  bool powered_ = false;
  bool enabled_ = false;  // EWEN in force
  bool org_ = true;       // the organisation, latched at the start bit

  State state_ = State::Standby;
  int needed_ = 0;  // bits still to come in the current field
  std::uint32_t shift_ = 0;
  std::uint8_t opcode_ = 0;
  std::uint32_t address_ = 0;
  std::uint16_t data_ = 0;
  Cycle pending_ = Cycle::None;  // what the completed instruction starts when CS falls
  simpc::VirtualTime skRose_ = 0;
  simpc::VirtualTime skFell_ = 0;

  bool doLow_ = false;  // the read path's drive of DO
  std::uint16_t outWord_ = 0;
  int outBits_ = 0;  // bits of outWord_ still to drive
  bool showStatus_ = false;  // CS high after a programming cycle began: DO is BUSY/READY

  Cycle cycle_ = Cycle::None;
  simpc::VirtualTime cycleEnds_ = 0;
  std::uint32_t cycleAddress_ = 0;
  std::uint16_t cycleData_ = 0;
  bool cycleWords_ = true;
  std::uint64_t cyclesBegun_ = 0;
};

}  // namespace tormix::bench
