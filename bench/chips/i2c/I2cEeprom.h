#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/simpc/VirtualClock.h"
#include "bench/chips/ChipMemory.h"
#include "bench/chips/i2c/I2cEepromCatalogue.h"

namespace tormix::bench {

// The levels an 8-pin I2C EEPROM sees on its pins, as the bus carries them: SDA is the
// wired-AND of everyone on the line, the chip's own pull included.
struct I2cEepromPins {
  bool vcc = false;
  bool scl = true;
  bool sda = true;
  bool pin7 = true;  // WP or PTC, as the part has it; open reads high
};

// A 24Cxx-style I2C EEPROM at line level. START and STOP are seen whenever SDA moves
// while SCL is high; bytes are taken on SCL's rising edges and the chip answers by pulling
// SDA low after the falling edge. It answers to the type code 1010 with its block bits
// and address pins A2..A0 as tied, offers byte and page writes (wrapping in the page),
// random, current-address and sequential reads, and a self-timed write cycle during which
// it acknowledges nothing. A clock faster than the part allows loses it the transfer until
// the next START.
class I2cEeprom {
 public:
  // `addressPins`: levels of A2..A0 (bit 2..0) as the socket ties them; `memoryFile`: where
  // the cells outlive the run (empty: they last as long as the chip).
  I2cEeprom(const I2cEepromPart& part, std::uint8_t addressPins, std::string memoryFile = {});

  void Update(const I2cEepromPins& pins, simpc::VirtualTime now);
  bool PullsSdaLow() const { return pullSda_; }

  // Completes a write cycle that has run its time by `now`.
  void Settle(simpc::VirtualTime now);
  bool Busy(simpc::VirtualTime now) const { return writing_ && now < writeEnds_; }

  const I2cEepromPart& Part() const { return part_; }
  ChipMemory& Memory() { return memory_; }

 private:
  enum class State { Idle, DeviceAddress, WordAddress, WriteData, ReadData, Ignore };

  void OnStart(simpc::VirtualTime now);
  void OnStop(simpc::VirtualTime now);
  void OnClockRise(bool sda, simpc::VirtualTime now);
  void OnClockFall(simpc::VirtualTime now);
  bool TakeByte(std::uint8_t byte);  // the acknowledge; sets where the transfer goes next
  void DriveReadBit();
  void LoseTransfer();
  std::uint32_t AddressMask() const { return part_.size - 1; }

  const I2cEepromPart& part_;
  std::uint8_t addressPins_;
  ChipMemory memory_;
  I2cEepromPins last_;
  bool powered_ = false;

  State state_ = State::Idle;
  State next_ = State::Idle;  // where the acknowledged byte leads, from its ninth clock on
  int bits_ = 0;  // rising clock edges in the current byte frame, 1..9
  std::uint8_t shift_ = 0;
  bool pullSda_ = false;
  bool masterAck_ = false;
  std::uint8_t block_ = 0;
  std::uint32_t address_ = 0;  // the chip's address counter
  std::uint8_t outByte_ = 0;
  simpc::VirtualTime clockRose_ = 0;
  simpc::VirtualTime clockFell_ = 0;

  std::vector<std::pair<std::uint32_t, std::uint8_t>> page_;  // bytes of the write being received
  bool writing_ = false;
  bool storesWrite_ = false;
  simpc::VirtualTime writeEnds_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> writeCycle_;
};

}  // namespace tormix::bench
