#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/simpc/VirtualClock.h"
#include "bench/chips/ChipMemory.h"
#include "bench/chips/spi/SpiEepromCatalogue.h"

namespace tormix::bench {

// The levels an SPI EEPROM sees on its input pins; WP and HOLD are tied high.
struct SpiEepromPins {
  bool vcc = false;
  bool cs = true;
  bool sck = false;
  bool si = false;
};

// A 25Cxxx-style SPI EEPROM in SPI mode 0 at line level. A falling CS starts an
// instruction (after power-up only once CS has been high); SI is taken on rising SCK edges,
// SO changes after falling ones and is released while CS is high. READ (0x03) and WRITE
// (0x02) take the address most significant byte first (the one-byte parts take address
// bit 8 in bit 3 of the instruction); READ runs on through the array, WRITE wraps inside
// its page. WREN (0x06) sets the write-enable latch, WRDI (0x04) resets it; RDSR (0x05)
// shifts the status register out (WIP bit 0, WEL bit 1, the block-protect bits 2.., the
// part's fixed bits), again and again; WRSR (0x01) writes its writable bits. A WRITE or
// WRSR starts its self-timed cycle when CS rises after a whole byte, only with the latch
// set, and resets the latch; a WRITE into the blocks the BP bits protect stores nothing.
// During a cycle only RDSR is taken.
class SpiEeprom {
 public:
  explicit SpiEeprom(const SpiEepromPart& part, std::string memoryFile = {});

  void Update(const SpiEepromPins& pins, simpc::VirtualTime now);
  // SO: false drives it low; true is high or released (an open SO reads high).
  bool SoHigh() const;

  void Settle(simpc::VirtualTime now);
  bool Busy(simpc::VirtualTime now) const { return cycle_ != Cycle::None && now < cycleEnds_; }
  std::uint8_t Status(simpc::VirtualTime now) const;

  const SpiEepromPart& Part() const { return part_; }
  ChipMemory& Memory() { return memory_; }

 private:
  enum class State { Idle, Instruction, Address, WriteData, StatusData, Output, Done, Ignore };
  enum class Output { Status, Data };
  enum class Cycle { None, Write, WriteStatus };

  void OnSelect();
  void OnDeselect(simpc::VirtualTime now);
  void OnClockRise(bool si, simpc::VirtualTime now);
  void OnClockFall(simpc::VirtualTime now);
  void TakeInstruction(std::uint8_t instruction, simpc::VirtualTime now);
  bool Protected(std::uint32_t address) const;

  const SpiEepromPart& part_;
  ChipMemory memory_;
  SpiEepromPins last_;
  bool powered_ = false;
  bool armed_ = false;  // CS was high since power-up
  bool latch_ = false;  // WEL
  std::uint8_t protect_ = 0;  // the writable status bits

  State state_ = State::Idle;
  std::uint8_t instruction_ = 0;
  int bits_ = 0;  // bits taken since CS fell
  std::uint32_t shift_ = 0;
  int addressBytes_ = 0;  // still to come
  std::uint32_t address_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> page_;
  std::uint8_t statusIn_ = 0;
  bool statusTaken_ = false;

  Output output_ = Output::Data;
  std::uint8_t outByte_ = 0;
  int outBits_ = 0;
  bool soLow_ = false;

  Cycle cycle_ = Cycle::None;
  simpc::VirtualTime cycleEnds_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> cycleBytes_;
  std::uint8_t cycleStatus_ = 0;
};

}  // namespace tormix::bench
