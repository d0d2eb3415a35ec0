/*
 * Models the EEPROM as a state machine stepped by pin changes: each Update compares the new levels
 * with the last ones and handles at most one CS or SCK edge. Rising edges collect instruction,
 * address and data, falling edges shift output. Nothing is stored while bits arrive; deselecting
 * decides whether a cycle starts, and Settle commits its result once the time is up. Calls need to
 * come in time order.
 */
#include "bench/chips/spi/SpiEeprom.h"

#include <algorithm>

namespace tormix::bench {

namespace {
constexpr std::uint8_t kWrsr = 0x01;
constexpr std::uint8_t kWrite = 0x02;
constexpr std::uint8_t kRead = 0x03;
constexpr std::uint8_t kWrdi = 0x04;
constexpr std::uint8_t kRdsr = 0x05;
constexpr std::uint8_t kWren = 0x06;
constexpr std::uint8_t kA8 = 0x08;  // address bit 8 of the one-byte parts
}  // namespace

SpiEeprom::SpiEeprom(const SpiEepromPart& part, std::string memoryFile)
    : part_(part), memory_(std::move(memoryFile), part.size, 0xFF) {}

// With statusOnes 0xF0, both BP bits set (0x0C) and the latch on, an idle part reads 0xFE.
std::uint8_t SpiEeprom::Status(simpc::VirtualTime now) const {
  return static_cast<std::uint8_t>(part_.statusOnes | protect_ | (latch_ ? 0x02 : 0) | (Busy(now) ? 0x01 : 0));
}

bool SpiEeprom::Protected(std::uint32_t address) const {
  // BP: 0 nothing, 1 the upper quarter, 2 the upper half, 3 and above everything.
  const unsigned level = (protect_ >> 2) & 7;
  // Level 0 puts the boundary at the size, which no masked address reaches. For a 512-byte part,
  // level 1 protects from 384 and level 2 from 256.
  const std::uint32_t from = level == 0 ? part_.size : level == 1 ? part_.size / 4 * 3 : level == 2 ? part_.size / 2 : 0;
  return address >= from;
}

// Applies a cycle's effect at its end, so until then memory and protection bits keep their old
// values. Calling it with no cycle, or too early, changes nothing.
void SpiEeprom::Settle(simpc::VirtualTime now) {
  if (cycle_ == Cycle::None || now < cycleEnds_) return;
  if (cycle_ == Cycle::WriteStatus) {
    protect_ = cycleStatus_;
  } else {
    for (const auto& [address, value] : cycleBytes_) {
      // On a flash part, 0x3C written over 0xF0 leaves 0x30, as bits can only go from 1 to 0.
      memory_.Set(address, part_.flash ? static_cast<std::uint8_t>(memory_.Get(address) & value) : value);
    }
  }
  cycleBytes_.clear();
  cycle_ = Cycle::None;
}

void SpiEeprom::Update(const SpiEepromPins& pins, simpc::VirtualTime now) {
  // Comes before the supply check, so a cycle already finished by now is still stored even if this
  // update removes the supply.
  Settle(now);
  if (!pins.vcc) {
    // Without supply the latch is lost, and so is a cycle under way.
    powered_ = false;
    armed_ = false;
    latch_ = false;
    cycle_ = Cycle::None;
    cycleBytes_.clear();
    state_ = State::Idle;
    soLow_ = false;
    last_ = pins;
    return;
  }
  const SpiEepromPins before = last_;
  last_ = pins;
  // The first update with supply only records the levels: a CS that is low here is no falling
  // edge, and clocks are ignored until CS has gone high and low again.
  if (!powered_) {
    powered_ = true;
    armed_ = pins.cs;
    state_ = State::Idle;
    return;
  }
  // A CS change takes precedence. An SCK edge in the same update is dropped, and since last_
  // already holds the new level, it is not seen later either.
  if (pins.cs != before.cs) {
    if (pins.cs) {
      OnDeselect(now);
    } else {
      OnSelect();
    }
    return;
  }
  if (pins.cs || pins.sck == before.sck) return;
  if (pins.sck) {
    OnClockRise(pins.si, now);
  } else {
    OnClockFall(now);
  }
}

void SpiEeprom::OnSelect() {
  state_ = armed_ ? State::Instruction : State::Ignore;
  bits_ = 0;
  shift_ = 0;
  page_.clear();
  statusTaken_ = false;
  soLow_ = false;
}

void SpiEeprom::OnDeselect(simpc::VirtualTime now) {
  armed_ = true;
  soLow_ = false;
  const bool wholeBytes = bits_ % 8 == 0;
  // The count must be exactly 8: one more clock after WREN or WRDI leaves the latch as it was.
  if (state_ == State::Done && bits_ == 8) {
    if (instruction_ == kWren) latch_ = true;
    if (instruction_ == kWrdi) latch_ = false;
  } else if (state_ == State::StatusData && statusTaken_ && bits_ == 16) {
    if (latch_) {
      cycle_ = Cycle::WriteStatus;
      cycleStatus_ = static_cast<std::uint8_t>(statusIn_ & part_.statusWritable);
      cycleEnds_ = now + part_.writeCycle;
    }
    latch_ = false;
  } else if (state_ == State::WriteData && wholeBytes && !page_.empty()) {
    // The first address speaks for all of them: a write stays inside one page, and the protection
    // boundaries fall on page boundaries.
    if (latch_ && !Protected(page_.front().first)) {
      cycle_ = Cycle::Write;
      cycleBytes_ = page_;
      cycleEnds_ = now + part_.writeCycle;
    }
    // The latch drops even when protection refused the write, so each attempt needs its own WREN.
    latch_ = false;
  }
  page_.clear();
  state_ = State::Idle;
}

void SpiEeprom::OnClockRise(bool si, simpc::VirtualTime now) {
  if (state_ == State::Idle || state_ == State::Ignore || state_ == State::Output) return;
  ++bits_;
  shift_ = ((shift_ << 1) | (si ? 1u : 0u)) & 0xFF;
  // Done still counts bits above, so that deselecting can reject a WREN with surplus clocks.
  if (state_ == State::Done || bits_ % 8 != 0) return;
  const auto byte = static_cast<std::uint8_t>(shift_);
  switch (state_) {
    case State::Instruction: TakeInstruction(byte, now); return;
    case State::Address:
      address_ = (address_ << 8) | byte;
      if (--addressBytes_ > 0) return;
      // Works as a modulo because the sizes are powers of two: in a 4096-byte part 0x1234 becomes
      // 0x234.
      address_ &= part_.size - 1;
      if (instruction_ == kRead) {
        state_ = State::Output;
        output_ = Output::Data;
        outByte_ = memory_.Get(address_);
        outBits_ = 8;
      } else {
        state_ = State::WriteData;
      }
      return;
    case State::WriteData: {
      // Keeps one entry per address, so page_ never grows beyond a page however long the write
      // runs.
      auto same = std::find_if(page_.begin(), page_.end(), [&](const auto& entry) { return entry.first == address_; });
      if (same != page_.end()) {
        same->second = byte;  // a write that wrapped overwrites the first bytes it carried
      } else {
        page_.emplace_back(address_, byte);
      }
      const std::uint32_t pageMask = part_.pageSize - 1u;
      // Only the offset within the page advances: with 16-byte pages, 0x1F is followed by 0x10.
      address_ = (address_ & ~pageMask) | ((address_ + 1) & pageMask);
      return;
    }
    case State::StatusData:
      if (!statusTaken_) statusIn_ = byte;
      statusTaken_ = true;
      return;
    default: return;
  }
}

void SpiEeprom::TakeInstruction(std::uint8_t instruction, simpc::VirtualTime now) {
  const bool oneByte = part_.addressBytes == 1;
  const std::uint8_t code = oneByte ? static_cast<std::uint8_t>(instruction & ~kA8) : instruction;
  instruction_ = code;
  if (Busy(now) && code != kRdsr) {
    state_ = State::Ignore;  // only the status is read during a cycle
    return;
  }
  switch (code) {
    case kRead:
    case kWrite:
      state_ = State::Address;
      addressBytes_ = part_.addressBytes;
      // The 1 moves up to bit 8 when the address byte is shifted in: instruction 0x0B with byte
      // 0x20 reads address 0x120.
      address_ = oneByte && (instruction & kA8) ? 1 : 0;
      return;
    case kRdsr:
      state_ = State::Output;
      output_ = Output::Status;
      outByte_ = Status(now);
      outBits_ = 8;
      return;
    case kWrsr: state_ = State::StatusData; return;
    case kWren:
    case kWrdi: state_ = State::Done; return;
    default: state_ = State::Ignore; return;
  }
}

void SpiEeprom::OnClockFall(simpc::VirtualTime now) {
  if (state_ != State::Output) return;
  // Reloading at each byte boundary lets one long RDSR see the busy bit fall, and makes a READ
  // continue at address 0 after the last byte.
  if (outBits_ == 0) {
    if (output_ == Output::Status) {
      outByte_ = Status(now);
    } else {
      address_ = (address_ + 1) & (part_.size - 1);
      outByte_ = memory_.Get(address_);
    }
    outBits_ = 8;
  }
  --outBits_;
  soLow_ = ((outByte_ >> outBits_) & 1) == 0;
}

bool SpiEeprom::SoHigh() const { return !(powered_ && !last_.cs && soLow_); }

}  // namespace tormix::bench
