#include "devices/eeprom/MicrowireEmulator.h"

#include "analyser/MicrowireDecoder.h"

namespace tormix {

using namespace microwire_marks;

namespace {
constexpr std::uint8_t kDoLow = 0x02;  // Output2
constexpr std::uint8_t kStopButton = 0x08;
// Input2 and Input4 reach the status register inverted (Input3 too, unused here).
constexpr std::uint8_t kSampleFlip = 0x70;
}  // namespace

MicrowireEmulator::MicrowireEmulator(Session& session, EmulatedMemory& memory, int addressBits, int wordBits,
                                     ItemLog& log)
    : session_(session), memory_(memory), addressBits_(addressBits), wordBits_(wordBits), log_(log),
      dataPort_(session.portSettings.PrinterPortAddress), statusPort_(static_cast<std::uint16_t>(dataPort_ + 1)) {}

void MicrowireEmulator::Run() {
  DriveDo(true);
  try {
    for (;;) {
      Command();
      // The rest of the command is not ours: wait until CS goes low, DO let go.
      while (Cs()) Sample();
      DriveDo(true);
    }
  } catch (const Stopped&) {
  }
  DriveDo(true);
  log_.Finish(index_);
}

void MicrowireEmulator::Sample() {
  sample_ = static_cast<std::uint8_t>(session_.Ports().In8(statusPort_) ^ kSampleFlip);
  ++index_;
  if ((sample_ & kStopButton) || session_.BreakFlag.IsSet()) throw Stopped{};
  if (driving_ && !Cs()) DriveDo(true);  // a deselected memory lets DO go at once
}

void MicrowireEmulator::WaitClock(bool high) {
  do {
    Sample();
    if (!Cs()) throw Dropped{};
  } while (Sk() != high);
}

std::uint32_t MicrowireEmulator::Field(int bits) {
  partial_ = 0;
  for (int bit = 0; bit < bits; ++bit) {
    WaitClock(true);
    partial_ = partial_ << 1 | (Di() ? 1u : 0u);
    WaitClock(false);
  }
  return partial_;
}

void MicrowireEmulator::Command() {
  do {
    Sample();
  } while (!(Cs() && Sk() && Di()));
  log_.Mark(kStart);
  while (Sk()) {
    Sample();
    if (!Cs()) return;  // deselected before the command began
  }
  try {
    const auto opcode = static_cast<std::uint16_t>(Field(2));
    if (opcode == 0) {
      const auto extended = static_cast<std::uint16_t>(Field(2));
      log_.Mark(static_cast<std::uint16_t>(kExtended + (extended << 8)));
      log_.Close(index_);
      if (extended != 1) return;
      // WRAL: the rest of the address field carries nothing.
      Field(addressBits_ - 2);
      log_.SetData(static_cast<std::uint16_t>(Field(wordBits_)));
      log_.Close(index_);
      return;
    }
    log_.Mark(static_cast<std::uint16_t>(opcode << 8));
    log_.Close(index_);
    const std::uint32_t bits = Field(addressBits_);
    log_.SetData(static_cast<std::uint16_t>(bits));
    const std::uint32_t address = bits % Words();
    log_.Close(index_);
    if (opcode == 1) {
      const auto word = static_cast<std::uint16_t>(Field(wordBits_));
      log_.SetData(word);
      log_.Close(index_);
      Store(address, word);
    } else if (opcode == 2) {
      const std::uint16_t word = Word(address);
      log_.SetData(word);
      log_.Close(index_);
      SendWord(word);
    }
  } catch (const Dropped&) {
    // As the monitor has it: the field's bits so far close the open item, then the error item.
    DriveDo(true);
    log_.SetData(static_cast<std::uint16_t>(partial_));
    log_.Close(index_);
    log_.Mark(kError);
    log_.Close(index_);
  }
}

// SK is low after the address's last bit: each bit goes on DO now and stays for its whole
// clock; DO is let go when SK falls after the last one.
void MicrowireEmulator::SendWord(std::uint16_t word) {
  for (int bit = wordBits_ - 1; bit >= 0; --bit) {
    DriveDo(((word >> bit) & 1) != 0);
    WaitClock(true);
    WaitClock(false);
  }
  DriveDo(true);
}

void MicrowireEmulator::DriveDo(bool high) {
  const std::uint8_t value = high ? 0 : kDoLow;
  driving_ = !high;
  session_.OutputShadow.store(value, std::memory_order_relaxed);
  session_.Ports().Out8(dataPort_, value);
}

// The parts ignore the address bits above their size.
std::uint32_t MicrowireEmulator::Words() const {
  return wordBits_ == 16 ? memory_.Size() / 2 : memory_.Size();
}

std::uint16_t MicrowireEmulator::Word(std::uint32_t address) const {
  if (wordBits_ == 8) return memory_.Get(address);
  return static_cast<std::uint16_t>(memory_.Get(2 * address) << 8 | memory_.Get(2 * address + 1));
}

void MicrowireEmulator::Store(std::uint32_t address, std::uint16_t word) {
  if (wordBits_ == 8) {
    memory_.Set(address, static_cast<std::uint8_t>(word));
    return;
  }
  memory_.Set(2 * address, static_cast<std::uint8_t>(word >> 8));
  memory_.Set(2 * address + 1, static_cast<std::uint8_t>(word & 0xFF));
}

}  // namespace tormix
