#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bench/signals/LevelSteps.h"

namespace tormix::bench {

// Bus masters that play whole transactions on the analyser's inputs at a set bit rate,
// both sides of the bus as a probe on it would see them, as the bus standards time them.
// The inputs carry the lines the way the analyser's decoders expect them:
//   I2C:       Input1 SCL, Input2 SDA
//   SPI:       Input1 SCK, Input2 data into the memory, Input3 data out of it, Input4 CS (low active)
//   Microwire: Input1 SK, Input2 DI, Input3 DO, Input4 CS (high active)
// Each transaction stands between an idle stretch of two bit times before and after.

// One byte on I2C with the acknowledge bit that follows it (true: SDA held low).
// `clocks` below 9 cuts the byte short after that many of its bits, most significant first
// (and without the acknowledge): a START or STOP inside a byte.
struct I2cByte {
  std::uint8_t value;
  bool acknowledged;
  unsigned clocks = 9;
};
// START, the first part's bytes, a repeated START before each further part, STOP.
using I2cTransaction = std::vector<std::vector<I2cByte>>;

// Most significant bit first. Equal lengths; a shorter `fromMemory` is released (high).
// `clocks`, when given, ends the transaction (CS released) after that many bits, inside a
// byte where it is no multiple of 8.
struct SpiTransaction {
  std::vector<std::uint8_t> toMemory;
  std::vector<std::uint8_t> fromMemory;
  std::optional<std::size_t> clocks;
};

// SCK idles low in both. Mode 0: both data lines change while SCK is low and are read on
// its rising edge. Mode 1: they change after the rising edge and are read on the falling.
enum class SpiMode { Mode0, Mode1 };

// DI is read on SK's rising edge; the memory's DO bits follow each rising edge. A bit the
// memory does not drive is released (high).
struct MicrowireTransaction {
  std::vector<bool> toMemory;
  std::vector<bool> fromMemory;  // as long as `toMemory` or shorter
};

// Throws std::invalid_argument for a bit rate of 0 or one above the sampling the bench can
// resolve (1 bit per 4 ns).
std::unique_ptr<LevelSteps> PlayI2c(const std::vector<I2cTransaction>& transactions, std::uint32_t bitRate);
std::unique_ptr<LevelSteps> PlaySpi(const std::vector<SpiTransaction>& transactions, std::uint32_t bitRate,
                                    SpiMode mode = SpiMode::Mode0);
std::unique_ptr<LevelSteps> PlayMicrowire(const std::vector<MicrowireTransaction>& transactions, std::uint32_t bitRate);

}  // namespace tormix::bench
