/*
 * Plays a Microwire EEPROM from its pin levels, with CS framing each instruction and rising SK
 * edges clocking it. The bits pass through the states for start bit, opcode, address and, for
 * writes, data; Decode then either starts a read, switches write enable or notes a pending cycle.
 * That cycle begins only when CS falls, and Settle changes the cells when its time is up. DoHigh
 * gives the level of DO from the read in progress or the busy status.
 */
#include "bench/chips/microwire/MicrowireEeprom.h"

namespace tormix::bench {

namespace {
constexpr std::uint8_t kRead = 0b10;
constexpr std::uint8_t kWrite = 0b01;
constexpr std::uint8_t kErase = 0b11;
// Opcode 00: the two address bits after it say which.
constexpr std::uint8_t kEnable = 0b11;
constexpr std::uint8_t kDisable = 0b00;
constexpr std::uint8_t kEraseAll = 0b10;
constexpr std::uint8_t kWriteAll = 0b01;
}  // namespace

MicrowireEeprom::MicrowireEeprom(const MicrowireEepromPart& part, std::string memoryFile)
    : part_(part), memory_(std::move(memoryFile), part.size, 0xFF) {}

std::uint16_t MicrowireEeprom::Load(std::uint32_t location) const {
  if (!WordOrganised()) return memory_.Get(location);
  // A word lies high byte first: location 5 is made of bytes 10 and 11.
  return static_cast<std::uint16_t>(memory_.Get(2 * location) << 8 | memory_.Get(2 * location + 1));
}

// Goes by the organisation noted when the cycle began; with bytes, the upper half of the value is
// dropped, so 0xFFFF erases either kind.
void MicrowireEeprom::Store(std::uint32_t location, std::uint16_t value) {
  if (!cycleWords_) {
    memory_.Set(location, static_cast<std::uint8_t>(value & 0xFF));
    return;
  }
  memory_.Set(2 * location, static_cast<std::uint8_t>(value >> 8));
  memory_.Set(2 * location + 1, static_cast<std::uint8_t>(value & 0xFF));
}

void MicrowireEeprom::Settle(simpc::VirtualTime now) {
  if (cycle_ == Cycle::None || now < cycleEnds_) return;
  const std::uint32_t locations = cycleWords_ ? part_.size / 2 : part_.size;
  switch (cycle_) {
    case Cycle::Write: Store(cycleAddress_, cycleData_); break;
    case Cycle::Erase: Store(cycleAddress_, 0xFFFF); break;
    case Cycle::EraseAll:
      for (std::uint32_t location = 0; location < locations; ++location) Store(location, 0xFFFF);
      break;
    case Cycle::WriteAll:
      for (std::uint32_t location = 0; location < locations; ++location) Store(location, cycleData_);
      break;
    case Cycle::None: break;
  }
  cycle_ = Cycle::None;
}

void MicrowireEeprom::Update(const MicrowireEepromPins& pins, simpc::VirtualTime now) {
  // Comes first so that a cycle whose time had already run out is stored even when this update
  // takes the supply away.
  Settle(now);
  if (!pins.vcc) {
    // Without supply the chip forgets EWEN, and a cycle it had begun stores nothing.
    powered_ = false;
    enabled_ = false;
    cycle_ = Cycle::None;
    state_ = State::Standby;
    showStatus_ = false;
    outBits_ = 0;
    last_ = pins;
    return;
  }
  const MicrowireEepromPins before = last_;
  last_ = pins;
  if (!powered_) {
    // Powered up write-disabled; an instruction needs CS to have been low first.
    powered_ = true;
    state_ = pins.cs ? State::Ignore : State::Standby;
    skRose_ = skFell_ = now;
    return;
  }
  if (pins.cs != before.cs) {
    if (pins.cs) {
      OnSelect();
    } else {
      OnDeselect(now);
    }
    // An SK edge arriving in the same update as a CS change is not clocked in.
    return;
  }
  if (pins.sk == before.sk) return;
  // The clock limits apply only from the start bit on. A phase that is too short leads to Ignore,
  // and since OnDeselect asks for Complete, a write spoiled this way stores nothing.
  const bool inInstruction = pins.cs && state_ != State::Standby && state_ != State::AwaitStart && state_ != State::Ignore;
  if (pins.sk) {
    const bool tooShort = now - skFell_ < part_.minLow;
    skRose_ = now;
    if (!pins.cs) return;
    if (inInstruction && tooShort) {
      state_ = State::Ignore;
      return;
    }
    OnClockRise(pins.di, now);
  } else {
    if (inInstruction && now - skRose_ < part_.minHigh) state_ = State::Ignore;
    skFell_ = now;
  }
}

void MicrowireEeprom::OnSelect() { state_ = State::AwaitStart; }

void MicrowireEeprom::OnDeselect(simpc::VirtualTime now) {
  // An instruction cut off before its last bit is not Complete and starts nothing; the same goes
  // for a write or erase while the chip is write-disabled.
  if (state_ == State::Complete && pending_ != Cycle::None && enabled_ && !Busy(now)) {
    cycle_ = pending_;
    const bool wholeArray = pending_ == Cycle::EraseAll || pending_ == Cycle::WriteAll;
    cycleEnds_ = now + (wholeArray ? part_.eraseAllCycle : part_.writeCycle);
    cycleAddress_ = address_;
    cycleData_ = data_;
    cycleWords_ = WordOrganised();
    // From the next select on, DO shows busy or ready until a start bit is clocked in.
    showStatus_ = true;
    ++cyclesBegun_;
  }
  pending_ = Cycle::None;
  outBits_ = 0;
  state_ = State::Standby;
}

void MicrowireEeprom::OnClockRise(bool di, simpc::VirtualTime now) {
  switch (state_) {
    case State::AwaitStart:
      if (!di) return;  // leading zeros before the start bit are passed over
      showStatus_ = false;
      if (Busy(now)) {
        state_ = State::Ignore;  // no instruction while a cycle runs
        return;
      }
      // Taken once here, so a change of the ORG pin in the middle of an instruction has no effect
      // on it.
      org_ = last_.org;
      state_ = State::Opcode;
      needed_ = 2;
      shift_ = 0;
      return;
    case State::Opcode:
    case State::Address:
    case State::Data:
      // Bits come in highest first: a 1 and then a 0 make 0b10, the read opcode.
      shift_ = (shift_ << 1) | (di ? 1u : 0u);
      if (--needed_ > 0) return;
      if (state_ == State::Opcode) {
        opcode_ = static_cast<std::uint8_t>(shift_);
        state_ = State::Address;
        needed_ = AddressBits();
        shift_ = 0;
      } else if (state_ == State::Address) {
        address_ = shift_;
        Decode();
      } else {
        data_ = static_cast<std::uint16_t>(shift_);
        state_ = State::Complete;
      }
      return;
    case State::Reading: DriveNextReadBit(); return;
    case State::Standby:
    case State::Complete:
    case State::Ignore: return;
  }
}

void MicrowireEeprom::Decode() {
  // Masks off address bits beyond the array, which needs a number of locations that is a power of
  // two. address_ itself stays whole for now, because opcode 00 finds its command in the top two
  // bits.
  const std::uint32_t location = address_ & (Locations() - 1);
  state_ = State::Complete;
  pending_ = Cycle::None;
  switch (opcode_) {
    case kRead:
      address_ = location;
      outWord_ = Load(location);
      outBits_ = DataBits();
      doLow_ = true;  // the dummy 0 before the data
      state_ = State::Reading;
      return;
    case kWrite:
      address_ = location;
      pending_ = Cycle::Write;
      state_ = State::Data;
      needed_ = DataBits();
      shift_ = 0;
      return;
    case kErase:
      address_ = location;
      pending_ = Cycle::Erase;
      return;
    default: break;
  }
  // With 6 address bits, 0b110000 shifted right by 4 is 0b11, which enables writing; the lower
  // four bits do not matter.
  switch ((address_ >> (AddressBits() - 2)) & 3) {
    case kEnable: enabled_ = true; return;
    case kDisable: enabled_ = false; return;
    case kEraseAll: pending_ = Cycle::EraseAll; return;
    case kWriteAll:
      pending_ = Cycle::WriteAll;
      state_ = State::Data;
      needed_ = DataBits();
      shift_ = 0;
      return;
  }
}

// Runs on each rising SK edge of a read, highest bit first: for a 16-bit word outBits_ goes from
// 16 to 15 and bit 15 is driven. After the last location the address wraps to 0.
void MicrowireEeprom::DriveNextReadBit() {
  if (outBits_ == 0) {
    // CS still high after the last bit: the next location follows, without a dummy bit.
    address_ = (address_ + 1) & (Locations() - 1);
    outWord_ = Load(address_);
    outBits_ = DataBits();
  }
  --outBits_;
  doLow_ = ((outWord_ >> outBits_) & 1) == 0;
}

bool MicrowireEeprom::DoHigh(simpc::VirtualTime now) const {
  if (!powered_ || !last_.cs) return true;  // DO is high impedance while CS is low
  if (state_ == State::Reading) return !doLow_;
  // Low while the cycle runs and high once it is done, so a program can wait on DO.
  if (showStatus_) return !Busy(now);
  return true;
}

}  // namespace tormix::bench
