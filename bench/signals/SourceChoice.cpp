/*
 * Turns the text of a choice into a signal ready to play. MakeSignalSource tries the fixed reads
 * first, then scripts, then the clock, and takes what is left as the path of a file of timed
 * levels. The fixed reads and the scripts go through the bus masters at one shared bit rate.
 */
#include "bench/signals/SourceChoice.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "bench/TimeText.h"
#include "bench/signals/BusMaster.h"
#include "bench/signals/BusScript.h"
#include "bench/signals/ClockSignal.h"
#include "bench/signals/LevelSteps.h"

namespace tormix::bench {

namespace {

constexpr std::uint32_t kBitRate = 100'000;
constexpr simpc::VirtualTime kClockPeriod = 10'000;
constexpr std::uint64_t kClockPeriods = 500;

// Gives the most significant bit first, the order they go out on the line: Bits(0b110, 3) is 1, 1,
// 0.
std::vector<bool> Bits(std::uint32_t value, int count) {
  std::vector<bool> bits;
  for (int bit = count - 1; bit >= 0; --bit) bits.push_back(((value >> bit) & 1) != 0);
  return bits;
}

std::unique_ptr<InputSignal> I2cRandomRead() {
  // Control byte with the write bit, the word address, a repeated START, the control byte
  // with the read bit, the data byte that the master does not acknowledge.
  const I2cTransaction read{{{0xA0, true}, {0x10, true}}, {{0xA1, true}, {0x5A, false}}};
  return PlayI2c({read}, kBitRate);
}

// The two byte lists run side by side, so the answer 0x5A stands third, opposite the 0x00 that the
// master sends while reading it.
std::unique_ptr<InputSignal> SpiRead() { return PlaySpi({{{0x03, 0x10, 0x00}, {0xFF, 0xFF, 0x5A}, std::nullopt}}, kBitRate); }

std::unique_ptr<InputSignal> MicrowireRead() {
  // Start bit, opcode 10, six address bits; the memory answers with a dummy 0 on the last
  // address bit and then the sixteen data bits, clocked in with DI held low.
  MicrowireTransaction read;
  read.toMemory = Bits(0b110, 3);
  for (bool bit : Bits(0x05, 6)) read.toMemory.push_back(bit);
  // Nine bits (3 + 6) go to the memory, so eight ones and then the dummy 0 bring both lists level;
  // with the data each ends at 25 bits.
  read.fromMemory.assign(read.toMemory.size() - 1, true);
  read.fromMemory.push_back(false);
  for (bool bit : Bits(0x1234, 16)) {
    read.toMemory.push_back(false);
    read.fromMemory.push_back(bit);
  }
  return PlayMicrowire({read}, kBitRate);
}

// Strips '\r' too, because the file is read in binary and std::getline leaves it at the end of a
// CR LF line. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::unique_ptr<InputSignal> LevelsFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read the timed levels " + path);
  std::vector<LevelSteps::Step> steps;
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string_view content = raw;
    // Without a '#', find returns npos and substr keeps the whole line. A line with nothing but a
    // comment ends up empty and is skipped, yet it has been counted, so the line numbers in
    // messages stay right.
    content = Trim(content.substr(0, content.find('#')));
    if (content.empty()) continue;
    auto fail = [&](const std::string& why) {
      return std::invalid_argument(path + ", line " + std::to_string(line) + ": " + why);
    };
    const auto space = content.find_last_of(" \t");
    if (space == std::string_view::npos) throw fail("expected a time and four levels, such as \"25us 1011\"");
    const std::string_view levels = Trim(content.substr(space + 1));
    if (levels.size() != 4 || levels.find_first_not_of("01") != std::string_view::npos) {
      throw fail("\"" + std::string(levels) + "\" is not four levels of 0 and 1, Input1 first");
    }
    simpc::VirtualTime at = 0;
    try {
      const std::string_view time = Trim(content.substr(0, space));
      at = time == "0" ? 0 : ParseTimeText(time);
    } catch (const std::invalid_argument& error) {
      // Puts the file and line in front of the time parser's own message.
      throw fail(error.what());
    }
    // Equal times pass, and the later line then wins, since the cursor in LevelSteps runs past
    // both. LevelSteps checks the order as well, but could not name the line.
    if (!steps.empty() && at < steps.back().at) throw fail("the times must not go back");
    InputLevels bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // The leftmost character is bit 0: "1011" becomes 0b1101, with Input2 low.
      if (levels[k] == '1') bits = static_cast<InputLevels>(bits | (1u << k));
    }
    steps.push_back({at, bits});
  }
  if (steps.empty()) throw std::invalid_argument(path + " holds no timed levels");
  // LevelSteps raises the length 0 to the last step's time, so the signal ends as its last step
  // takes effect.
  return std::make_unique<LevelSteps>(kAllInputsHigh, std::move(steps), 0);
}

std::string_view FirstWord(std::string_view choice) { return choice.substr(0, choice.find_first_of(" \t")); }

}  // namespace

bool NamesSourceFile(std::string_view choice) {
  const std::string_view word = FirstWord(Trim(choice));
  return !(IsScriptBus(word) || word == "clock");
}

std::unique_ptr<InputSignal> MakeSignalSource(std::string_view choice) {
  choice = Trim(choice);
  // The bare names have to come before the script test: they are bus names too and would otherwise
  // play an empty script.
  if (choice == "i2c") return I2cRandomRead();
  if (choice == "spi") return SpiRead();
  if (choice == "microwire") return MicrowireRead();
  if (const std::string_view bus = FirstWord(choice); IsScriptBus(bus)) {
    return PlayBusScript(bus, choice.substr(bus.size()), kBitRate);
  }
  // The check on the sixth character leaves a name such as "clock.txt" to be opened as a file, in
  // step with NamesSourceFile, which compares the whole first word.
  if (choice.substr(0, 5) == "clock" && (choice.size() == 5 || choice[5] == ' ' || choice[5] == '\t')) {
    const std::string_view period = Trim(choice.substr(5));
    return std::make_unique<ClockSignal>(period.empty() ? kClockPeriod : ParseTimeText(period), 0, kClockPeriods);
  }
  if (choice.empty()) throw std::invalid_argument("no signal source named (i2c, spi, microwire, clock or a file)");
  return LevelsFromFile(std::string(choice));
}

}  // namespace tormix::bench
