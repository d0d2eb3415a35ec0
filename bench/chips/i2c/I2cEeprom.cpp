/*
 * Plays an I2C EEPROM from its pin levels: Update compares each sample with the last and turns the
 * difference into a START, a STOP or a clock edge. Rising edges collect bits and falling edges act
 * on them, so the chip begins to pull SDA only after SCL has fallen. TakeByte judges a received
 * byte and sets next_, which takes effect after the acknowledge clock. Written bytes wait in page_
 * until a STOP begins the write cycle, and Settle stores them when it ends.
 */
#include "bench/chips/i2c/I2cEeprom.h"

#include <algorithm>

namespace tormix::bench {

// The part is held by reference and must outlive the chip, as the rows of the static catalogue do.
I2cEeprom::I2cEeprom(const I2cEepromPart& part, std::uint8_t addressPins, std::string memoryFile)
    : part_(part), addressPins_(addressPins & 7), memory_(std::move(memoryFile), part.size, 0xFF) {}

void I2cEeprom::Settle(simpc::VirtualTime now) {
  if (!writing_ || now < writeEnds_) return;
  if (storesWrite_) {
    for (const auto& [address, value] : writeCycle_) memory_.Set(address, value);
  }
  writeCycle_.clear();
  writing_ = false;
}

void I2cEeprom::Update(const I2cEepromPins& pins, simpc::VirtualTime now) {
  Settle(now);  // a write cycle that ran its time is done, whatever happens now
  if (!pins.vcc) {
    // Without supply the chip lets go of the bus; a write cycle it had begun is lost.
    powered_ = false;
    pullSda_ = false;
    state_ = State::Idle;
    writing_ = false;
    writeCycle_.clear();
    page_.clear();
    last_ = pins;
    return;
  }
  if (!powered_) {
    powered_ = true;
    state_ = State::Idle;
    clockFell_ = clockRose_ = now;
    last_ = pins;
    return;
  }
  const I2cEepromPins before = last_;
  last_ = pins;
  // SCL goes first: if both lines changed in one update, that is a clock edge, not a START or
  // STOP.
  if (pins.scl != before.scl) {
    if (pins.scl) {
      OnClockRise(pins.sda, now);
    } else {
      OnClockFall(now);
    }
  } else if (pins.scl && pins.sda != before.sda) {
    if (pins.sda) {
      OnStop(now);
    } else {
      OnStart(now);
    }
  }
}

void I2cEeprom::LoseTransfer() {
  state_ = State::Ignore;
  pullSda_ = false;
  page_.clear();
}

// Drops written bytes that no STOP has confirmed but keeps address_, so a random read can set its
// address with a write and then start again. A busy chip ignores the transfer, and a master can
// repeat START until it is acknowledged.
void I2cEeprom::OnStart(simpc::VirtualTime now) {
  page_.clear();
  pullSda_ = false;
  bits_ = 0;
  shift_ = 0;
  state_ = Busy(now) ? State::Ignore : State::DeviceAddress;
}

void I2cEeprom::OnStop(simpc::VirtualTime now) {
  if (state_ == State::WriteData && !page_.empty()) {
    const bool protectedArray = part_.pin7 == Pin7Role::WriteProtect && last_.pin7;
    // A protected chip has acknowledged the bytes but begins no cycle, so it can answer the next
    // START at once.
    if (!protectedArray) {
      writing_ = true;
      // With PTC low the chip is still busy for the whole cycle, but the cells keep their old
      // contents.
      storesWrite_ = !(part_.pin7 == Pin7Role::ProgrammingTimer && !last_.pin7);
      writeEnds_ = now + part_.writeCycle;
      writeCycle_ = page_;
    }
  }
  page_.clear();
  pullSda_ = false;
  state_ = State::Idle;
}

void I2cEeprom::OnClockRise(bool sda, simpc::VirtualTime now) {
  clockRose_ = now;
  if (state_ == State::Idle || state_ == State::Ignore) return;
  if (now - clockFell_ < part_.minLow) return LoseTransfer();
  ++bits_;
  if (state_ == State::ReadData) {
    if (bits_ == 9) masterAck_ = !sda;
  } else if (bits_ <= 8) {
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | (sda ? 1 : 0));
  }
}

void I2cEeprom::OnClockFall(simpc::VirtualTime now) {
  clockFell_ = now;
  if (state_ == State::Idle || state_ == State::Ignore) return;
  if (now - clockRose_ < part_.minHigh) return LoseTransfer();
  if (state_ == State::ReadData) {
    if (bits_ < 8) return DriveReadBit();
    if (bits_ == 8) {
      pullSda_ = false;  // the master's acknowledge bit
      address_ = (address_ + 1) & AddressMask();
      return;
    }
    if (!masterAck_) return LoseTransfer();  // no acknowledge: the read ends, a STOP follows
    bits_ = 0;
    outByte_ = memory_.Get(address_);
    return DriveReadBit();
  }
  if (bits_ == 8) {
    pullSda_ = TakeByte(shift_);
    if (!pullSda_) state_ = State::Ignore;
    return;
  }
  if (bits_ != 9) return;
  // The acknowledge clock is over: the chip lets go of SDA and moves on to what the byte
  // asked for; a read starts driving its first bit at once.
  pullSda_ = false;
  bits_ = 0;
  shift_ = 0;
  state_ = next_;
  if (state_ == State::ReadData) {
    outByte_ = memory_.Get(address_);
    DriveReadBit();
  }
}

void I2cEeprom::DriveReadBit() {
  // Bit 7 goes first: for 0xA0, bits_ 0 releases SDA for a 1 and bits_ 1 pulls it low for a 0.
  pullSda_ = ((outByte_ >> (7 - bits_)) & 1) == 0;
}

bool I2cEeprom::TakeByte(std::uint8_t byte) {
  switch (state_) {
    case State::DeviceAddress: {
      if ((byte >> 4) != 0x0A) return false;
      const std::uint8_t select = (byte >> 1) & 7;
      // A 24C04 has one block bit: 0xA2 gives select 1 and block 1, so word address 0x10 becomes
      // 0x110. The select bits above the block bits must match the address pins.
      const std::uint8_t blockMask = static_cast<std::uint8_t>((1u << part_.blockBits) - 1);
      if ((select & ~blockMask & 7) != (addressPins_ & ~blockMask & 7)) return false;
      block_ = select & blockMask;
      if (byte & 1) {
        address_ = ((std::uint32_t{block_} << 8) | (address_ & 0xFF)) & AddressMask();
        next_ = State::ReadData;
      } else {
        next_ = State::WordAddress;
      }
      return true;
    }
    case State::WordAddress:
      address_ = ((std::uint32_t{block_} << 8) | byte) & AddressMask();
      next_ = State::WriteData;
      return true;
    case State::WriteData: {
      auto same = std::find_if(page_.begin(), page_.end(), [&](const auto& entry) { return entry.first == address_; });
      if (same != page_.end()) {
        same->second = byte;  // a page write that wrapped overwrites its first bytes
      } else {
        page_.emplace_back(address_, byte);
      }
      const std::uint32_t pageMask = part_.pageSize - 1u;
      // Only the bits inside the page count up: with 8-byte pages, 0x0F is followed by 0x08. This
      // needs a page size that is a power of two.
      address_ = (address_ & ~pageMask) | ((address_ + 1) & pageMask);
      next_ = State::WriteData;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tormix::bench
