#pragma once

// A recording built straight from a transaction text, without the bench: the levels a
// bus master and its memory would put on the four inputs, one event per step.
//
//   i2c        S (START, repeated if the clock is low), P (STOP), A0+ (a byte, then an
//              acknowledge: + low, - high), .101 (bits without an acknowledge)
//   spi0/spi1  [ (CS low), ] (CS high), 03/FF (a byte: input 2 / input 3), .10/01 (bits);
//              spi0 sets data with the clock low and takes it rising, spi1 sets it on the
//              rising edge and takes it falling
//   microwire  [ (CS high), ] (CS low), i1010 (DI bits, taken rising), o1010 (DO bits,
//              read at the falling clock)
// Each step lasts 10 sample clocks; "lead" puts a capture's zero-length event of value 0
// in front.

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analyser/Recording.h"

namespace tormix::fixtures {

class BusTrace {
 public:
  BusTrace(const std::string& bus, bool lead) : bus_(bus) {
    if (lead) Emit(0, 0);
    if (bus == "i2c") {
      level_ = 0xC0;
    } else if (bus == "spi0" || bus == "spi1") {
      level_ = 0x10;
    } else if (bus == "microwire") {
      level_ = 0x00;
    } else {
      throw std::invalid_argument("unknown bus " + bus);
    }
    Step();
  }

  void Add(const std::string& text) {
    std::istringstream tokens(text);
    for (std::string token; tokens >> token;) Token(token);
  }

  Recording Build(std::uint32_t cycleTime = 1000) const {
    Recording recording(cycleTime);
    recording.SetEvents(values_, times_);
    return recording;
  }

 private:
  void Set(int input, bool level) {
    const auto bit = static_cast<std::uint8_t>(0x80 >> (input - 1));
    level_ = static_cast<std::uint8_t>(level ? level_ | bit : level_ & ~bit);
  }
  void Step() { Emit(level_, 10); }
  void Emit(std::uint8_t value, std::uint32_t clocks) {
    if (!values_.empty() && values_.back() == value && clocks != 0) {
      times_.back() += clocks;
      return;
    }
    values_.push_back(value);
    times_.push_back((times_.empty() ? 0 : times_.back()) + clocks);
  }
  void SetStep(int input, bool level) {
    Set(input, level);
    Step();
  }

  static unsigned Hex(const std::string& text) { return static_cast<unsigned>(std::stoul(text, nullptr, 16)); }

  void Token(const std::string& token) {
    if (bus_ == "i2c") return I2c(token);
    if (bus_ == "microwire") return Microwire(token);
    return Spi(token);
  }

  void I2cBit(bool bit) {
    SetStep(2, bit);
    SetStep(1, true);
    SetStep(1, false);
  }
  void I2c(const std::string& token) {
    if (token == "S") {
      if (!(level_ & 0x80)) {
        SetStep(2, true);
        SetStep(1, true);
      }
      SetStep(2, false);
      SetStep(1, false);
    } else if (token == "P") {
      SetStep(2, false);
      SetStep(1, true);
      SetStep(2, true);
    } else if (token[0] == '.') {
      for (std::size_t i = 1; i < token.size(); ++i) I2cBit(token[i] == '1');
    } else {
      const unsigned byte = Hex(token.substr(0, 2));
      for (int bit = 7; bit >= 0; --bit) I2cBit((byte >> bit) & 1);
      I2cBit(token.at(2) == '-');
    }
  }

  void SpiBit(bool in2, bool in3) {
    if (bus_ == "spi0") {
      Set(2, in2);
      Set(3, in3);
      Step();
      SetStep(1, true);
      SetStep(1, false);
    } else {
      Set(1, true);
      Set(2, in2);
      Set(3, in3);
      Step();
      SetStep(1, false);
    }
  }
  void Spi(const std::string& token) {
    if (token == "[" || token == "]") return SetStep(4, token == "]");
    const std::size_t slash = token.find('/');
    if (token[0] == '.') {
      for (std::size_t i = 1; i < slash; ++i) SpiBit(token[i] == '1', token[slash + i] == '1');
      return;
    }
    const unsigned in2 = Hex(token.substr(0, slash));
    const unsigned in3 = Hex(token.substr(slash + 1));
    for (int bit = 7; bit >= 0; --bit) SpiBit((in2 >> bit) & 1, (in3 >> bit) & 1);
  }

  void Microwire(const std::string& token) {
    if (token == "[" || token == "]") {
      Set(2, false);
      Set(3, false);
      return SetStep(4, token == "[");
    }
    for (std::size_t i = 1; i < token.size(); ++i) {
      const bool bit = token[i] == '1';
      if (token[0] == 'i') {
        Set(3, false);
        SetStep(2, bit);
        SetStep(1, true);
        SetStep(1, false);
      } else {
        Set(2, false);
        SetStep(1, true);
        Set(3, bit);
        SetStep(1, false);
      }
    }
  }

  std::string bus_;
  std::uint8_t level_ = 0;
  std::vector<std::uint8_t> values_;
  std::vector<std::uint32_t> times_;
};

}  // namespace tormix::fixtures
