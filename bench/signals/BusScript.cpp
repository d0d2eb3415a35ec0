/*
 * Turns a line of text describing bus traffic into a timed waveform. PlayBusScript splits the
 * script into words and picks a parser by bus name; the parser walks the words in order, gathers
 * transactions and hands them to the matching player in BusMaster. `open` tells whether a
 * transaction is under way, and a word in the wrong place or a missing close throws
 * std::invalid_argument. Nothing is played until the whole script has parsed, so a script error
 * shows before a bad bit rate does.
 */
#include "bench/signals/BusScript.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/TextWords.h"
#include "bench/signals/BusMaster.h"

namespace tormix::bench {

namespace {

[[noreturn]] void Refuse(std::string_view word, const std::string& why) {
  throw std::invalid_argument("bus script: \"" + std::string(word) + "\" " + why);
}

std::vector<bool> Bits(std::string_view word, std::string_view digits) {
  if (digits.empty() || digits.find_first_not_of("01") != std::string_view::npos) Refuse(word, "holds no bits of 0 and 1");
  std::vector<bool> bits;
  for (const char digit : digits) bits.push_back(digit == '1');
  return bits;
}

// Length and digits are checked first because std::stoul alone would also take signs, spaces or a
// 0x prefix.
std::uint8_t HexByte(std::string_view word, std::string_view digits) {
  if (digits.size() != 2 || digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string_view::npos) {
    Refuse(word, "is no byte of two hexadecimal digits");
  }
  return static_cast<std::uint8_t>(std::stoul(std::string(digits), nullptr, 16));
}

// Packs eight bits from `first` on, most significant first, with zeros where the bits run out: 101
// becomes 10100000, or 0xA0.
std::uint8_t Packed(const std::vector<bool>& bits, std::size_t first) {
  unsigned value = 0;
  for (std::size_t k = 0; k < 8; ++k) value = value << 1 | (first + k < bits.size() && bits[first + k] ? 1u : 0u);
  return static_cast<std::uint8_t>(value);
}

std::unique_ptr<LevelSteps> I2c(const std::vector<std::string_view>& words, std::uint32_t bitRate) {
  std::vector<I2cTransaction> transactions;
  bool open = false;
  for (const std::string_view word : words) {
    if (word == "S") {
      // An S inside an open transaction adds a part to it, which is played as a repeated START: S
      // A0+ 00+ S A1+ 05- P is one transaction of two parts.
      if (!open) transactions.emplace_back();
      transactions.back().emplace_back();
      open = true;
      continue;
    }
    if (!open) Refuse(word, "stands outside a START ... STOP");
    if (word == "P") {
      open = false;
    } else if (word[0] == '.') {
      const std::vector<bool> bits = Bits(word, word.substr(1));
      if (bits.size() > 9) Refuse(word, "has more bits than a byte and its acknowledge");
      // The bit count becomes `clocks`, so .101 gives value 0xA0 with 3 clocks and the padding is
      // never played. A ninth bit of 0 is an acknowledge, since SDA is then low.
      transactions.back().back().push_back({Packed(bits, 0), bits.size() == 9 && !bits[8], static_cast<unsigned>(bits.size())});
    } else if (word.size() == 3 && (word[2] == '+' || word[2] == '-')) {
      transactions.back().back().push_back({HexByte(word, word.substr(0, 2)), word[2] == '+'});
    } else {
      Refuse(word, "is no S, P, byte such as A0+ or bits such as .101");
    }
  }
  if (open) throw std::invalid_argument("bus script: a transaction is not closed by P");
  return PlayI2c(transactions, bitRate);
}

// A frame's bits of both lines, packed into bytes when CS rises.
std::unique_ptr<LevelSteps> Spi(const std::vector<std::string_view>& words, std::uint32_t bitRate, SpiMode mode) {
  std::vector<SpiTransaction> transactions;
  std::vector<bool> in, out;
  bool open = false;
  for (const std::string_view word : words) {
    if (word == "[" || word == "]") {
      // One test catches both mistakes: a [ while a frame is open and a ] while none is.
      if (open == (word == "[")) Refuse(word, open ? "comes inside a frame" : "closes no frame");
      open = word == "[";
      if (open) continue;
      SpiTransaction frame;
      for (std::size_t first = 0; first < in.size(); first += 8) {
        frame.toMemory.push_back(Packed(in, first));
        frame.fromMemory.push_back(Packed(out, first));
      }
      // The exact count keeps padding off the bus: 11 bits fill two bytes, but only 11 clocks are
      // played.
      frame.clocks = in.size();
      transactions.push_back(std::move(frame));
      in.clear();
      out.clear();
      continue;
    }
    if (!open) Refuse(word, "stands outside a frame [ ... ]");
    const std::size_t slash = word.find('/');
    if (slash == std::string_view::npos) Refuse(word, "is no pair such as 03/FF or .101/010");
    if (word[0] == '.') {
      // The dot puts the slash at index 1 or later. In .101/010 it is at 4, so three digits are
      // taken before it and the rest after it.
      const std::vector<bool> bitsIn = Bits(word, word.substr(1, slash - 1));
      const std::vector<bool> bitsOut = Bits(word, word.substr(slash + 1));
      if (bitsIn.size() != bitsOut.size()) Refuse(word, "has bits of two lengths");
      in.insert(in.end(), bitsIn.begin(), bitsIn.end());
      out.insert(out.end(), bitsOut.begin(), bitsOut.end());
    } else {
      const std::uint8_t byteIn = HexByte(word, word.substr(0, slash));
      const std::uint8_t byteOut = HexByte(word, word.substr(slash + 1));
      // Bytes are spread into single bits because they may follow a bit word and so start off a
      // byte boundary.
      for (int bit = 7; bit >= 0; --bit) {
        in.push_back(((byteIn >> bit) & 1) != 0);
        out.push_back(((byteOut >> bit) & 1) != 0);
      }
    }
  }
  if (open) throw std::invalid_argument("bus script: a frame is not closed by ]");
  return PlaySpi(transactions, bitRate, mode);
}

std::unique_ptr<LevelSteps> Microwire(const std::vector<std::string_view>& words, std::uint32_t bitRate) {
  std::vector<MicrowireTransaction> transactions;
  bool open = false;
  bool afterDi = false;  // the last bit clocked was one of DI
  for (const std::string_view word : words) {
    if (word == "[" || word == "]") {
      if (open == (word == "[")) Refuse(word, open ? "comes inside a command" : "closes no command");
      open = word == "[";
      if (open) transactions.emplace_back();
      // Cleared at both brackets, so an answer field that opens a command does not reach back for
      // a DI bit that is not there.
      afterDi = false;
      continue;
    }
    if (!open) Refuse(word, "stands outside a command [ ... ]");
    if (word[0] != 'i' && word[0] != 'o') Refuse(word, "is no field such as i110 (DI) or o0101 (DO)");
    MicrowireTransaction& command = transactions.back();
    const std::vector<bool> bits = Bits(word, word.substr(1));
    // Released (high) while the memory listens; low for its dummy bit before it answers.
    const bool answer = word[0] == 'o';
    // The dummy bit takes the clock of the last DI bit and adds none: i110 o0101 plays seven
    // clocks with DO at 1 1 0 0 1 0 1. A second answer field straight after the first gets no
    // dummy bit.
    if (answer && afterDi) command.fromMemory.back() = false;
    afterDi = !answer;
    for (const bool bit : bits) {
      // Both lists grow together, one entry per clock, with DI held low while the memory answers.
      command.toMemory.push_back(answer ? false : bit);
      command.fromMemory.push_back(answer ? bit : true);
    }
  }
  if (open) throw std::invalid_argument("bus script: a command is not closed by ]");
  return PlayMicrowire(transactions, bitRate);
}

}  // namespace

// These names must stay in step with the ones PlayBusScript handles, where spi means the same as
// spi0.
bool IsScriptBus(std::string_view bus) {
  return bus == "i2c" || bus == "spi" || bus == "spi0" || bus == "spi1" || bus == "microwire";
}

std::unique_ptr<LevelSteps> PlayBusScript(std::string_view bus, std::string_view script, std::uint32_t bitRate) {
  const std::vector<std::string_view> words = Words(script);
  if (bus == "i2c") return I2c(words, bitRate);
  if (bus == "spi" || bus == "spi0") return Spi(words, bitRate, SpiMode::Mode0);
  if (bus == "spi1") return Spi(words, bitRate, SpiMode::Mode1);
  if (bus == "microwire") return Microwire(words, bitRate);
  throw std::invalid_argument("bus script: no bus named \"" + std::string(bus) + "\" (i2c, spi0, spi1, microwire)");
}

}  // namespace tormix::bench
