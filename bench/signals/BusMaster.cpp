#include "bench/signals/BusMaster.h"

#include <algorithm>
#include <stdexcept>

namespace tormix::bench {

namespace {

enum Input : unsigned { kInput1 = 0, kInput2 = 1, kInput3 = 2, kInput4 = 3 };

// Writes a waveform line by line: a level change at the present time, or a wait.
class Waveform {
 public:
  explicit Waveform(std::uint32_t bitRate) {
    if (bitRate == 0 || bitRate > 250'000'000) throw std::invalid_argument("a bit rate from 1 to 250000000 bits per second");
    bit_ = simpc::kNanosecondsPerSecond / bitRate;
  }

  void Set(unsigned input, bool high) {
    const auto mask = static_cast<InputLevels>(1u << input);
    const auto next = static_cast<InputLevels>(high ? levels_ | mask : levels_ & ~mask);
    if (next == levels_) return;
    levels_ = next;
    if (!steps_.empty() && steps_.back().at == now_) {
      steps_.back().levels = levels_;
    } else {
      steps_.push_back({now_, levels_});
    }
  }
  // Waits a fraction of the bit time: `quarters` quarter bits.
  void Wait(unsigned quarters) { now_ += bit_ * quarters / 4; }

  std::unique_ptr<LevelSteps> Done() { return std::make_unique<LevelSteps>(kAllInputsHigh, std::move(steps_), now_); }

 private:
  simpc::VirtualTime bit_ = 0;
  simpc::VirtualTime now_ = 0;
  InputLevels levels_ = kAllInputsHigh;
  std::vector<LevelSteps::Step> steps_;
};

constexpr unsigned kIdleQuarters = 8;  // two bit times

// A clock pulse with its data set up in the middle of the low half: low a half bit, high a
// half bit. `set` changes the data lines a quarter bit into the low half.
template <typename Set>
void ClockBit(Waveform& wave, unsigned clock, Set set) {
  wave.Set(clock, false);
  wave.Wait(1);
  set();
  wave.Wait(1);
  wave.Set(clock, true);
  wave.Wait(2);
}

}  // namespace

// From the I2C-bus standard: data changes only while SCL is low; SDA falling while SCL is
// high is a START, rising a STOP; the receiver acknowledges by holding SDA low through the
// ninth clock. SCL idles high, so each bit ends with SCL high and the next bit's low half
// begins it.
std::unique_ptr<LevelSteps> PlayI2c(const std::vector<I2cTransaction>& transactions, std::uint32_t bitRate) {
  Waveform wave(bitRate);
  auto sendBit = [&](bool high) { ClockBit(wave, kInput1, [&] { wave.Set(kInput2, high); }); };
  wave.Wait(kIdleQuarters);
  for (const I2cTransaction& transaction : transactions) {
    bool first = true;
    for (const std::vector<I2cByte>& part : transaction) {
      if (!first) {  // repeated START: SDA released while SCL is low, then SCL up, SDA down
        wave.Set(kInput1, false);
        wave.Wait(1);
        wave.Set(kInput2, true);
        wave.Wait(1);
        wave.Set(kInput1, true);
        wave.Wait(1);
      }
      wave.Set(kInput2, false);  // START: SDA falls while SCL is high
      wave.Wait(2);
      for (const I2cByte& byte : part) {
        for (unsigned clock = 0; clock < std::min(byte.clocks, 8u); ++clock) sendBit(((byte.value >> (7 - clock)) & 1) != 0);
        if (byte.clocks > 8) sendBit(!byte.acknowledged);
      }
      first = false;
    }
    // STOP: SDA low while SCL is low, SCL up, then SDA rises.
    wave.Set(kInput1, false);
    wave.Wait(1);
    wave.Set(kInput2, false);
    wave.Wait(1);
    wave.Set(kInput1, true);
    wave.Wait(1);
    wave.Set(kInput2, true);
    wave.Wait(kIdleQuarters);
  }
  return wave.Done();
}

// SPI with SCK idling low: chip select falls half a bit before the first clock and rises
// half a bit after the last. Mode 0 sets each bit's data while SCK is low, to be read as it
// rises; mode 1 sets it a quarter bit after SCK rises, to be read as it falls.
std::unique_ptr<LevelSteps> PlaySpi(const std::vector<SpiTransaction>& transactions, std::uint32_t bitRate, SpiMode mode) {
  Waveform wave(bitRate);
  wave.Set(kInput1, false);
  wave.Wait(kIdleQuarters);
  for (const SpiTransaction& transaction : transactions) {
    wave.Set(kInput4, false);
    if (mode == SpiMode::Mode1) wave.Wait(2);  // mode 0 sets the first bit before it waits
    const std::size_t clocks = transaction.clocks.value_or(8 * transaction.toMemory.size());
    for (std::size_t clock = 0; clock < clocks && clock / 8 < transaction.toMemory.size(); ++clock) {
      const std::size_t index = clock / 8;
      const auto bit = static_cast<unsigned>(7 - clock % 8);
      const std::uint8_t out = index < transaction.fromMemory.size() ? transaction.fromMemory[index] : 0xFF;
      auto setData = [&] {
        wave.Set(kInput2, ((transaction.toMemory[index] >> bit) & 1) != 0);
        wave.Set(kInput3, ((out >> bit) & 1) != 0);
      };
      if (mode == SpiMode::Mode0) {
        setData();
        wave.Wait(2);
        wave.Set(kInput1, true);
        wave.Wait(2);
        wave.Set(kInput1, false);
      } else {
        wave.Set(kInput1, true);
        wave.Wait(1);
        setData();
        wave.Wait(1);
        wave.Set(kInput1, false);
        wave.Wait(2);
      }
    }
    if (mode == SpiMode::Mode0) wave.Wait(2);
    wave.Set(kInput4, true);
    wave.Set(kInput2, true);
    wave.Set(kInput3, true);
    wave.Wait(kIdleQuarters);
  }
  return wave.Done();
}

// Microwire: CS high frames the command; SK idles low; DI is read on each rising edge of
// SK, and the memory presents its next DO bit after that edge.
std::unique_ptr<LevelSteps> PlayMicrowire(const std::vector<MicrowireTransaction>& transactions, std::uint32_t bitRate) {
  Waveform wave(bitRate);
  wave.Set(kInput1, false);
  wave.Set(kInput2, false);
  wave.Set(kInput4, false);
  wave.Wait(kIdleQuarters);
  for (const MicrowireTransaction& transaction : transactions) {
    wave.Set(kInput4, true);
    wave.Wait(2);
    for (std::size_t index = 0; index < transaction.toMemory.size(); ++index) {
      wave.Set(kInput2, transaction.toMemory[index]);
      wave.Wait(2);
      wave.Set(kInput1, true);
      wave.Wait(1);
      wave.Set(kInput3, index < transaction.fromMemory.size() ? transaction.fromMemory[index] : true);
      wave.Wait(1);
      wave.Set(kInput1, false);
    }
    wave.Wait(2);
    wave.Set(kInput4, false);
    wave.Set(kInput2, false);
    wave.Set(kInput3, true);
    wave.Wait(kIdleQuarters);
  }
  return wave.Done();
}

}  // namespace tormix::bench
