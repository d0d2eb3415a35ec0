/*
 * Turns a target setting given as text into a bus master that plays a script. ParseBusTarget
 * supplies the bus, its sizes and the script path, ParseBitRate a clock rate, and MakeBusTarget
 * reads the script and builds the matching master. Input these functions reject ends in
 * std::invalid_argument. The bus name steers the later choices, where anything other than "i2c"
 * counts as Microwire.
 */
#include "bench/emulation/BusTarget.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "bench/TextWords.h"
#include "bench/emulation/BusTargetMaster.h"
#include "bench/emulation/I2cTargetMaster.h"
#include "bench/emulation/MicrowireTargetMaster.h"
#include "bench/emulation/TargetAdapters.h"

namespace tormix::bench {

namespace {

int SmallNumber(std::string_view word, const char* what) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word has to be consumed: "16x" stops at the x and is refused, as are an empty word
  // and a value too big for int. A minus sign passes, so the range is not checked here.
  if (error != std::errc() || end != word.data() + word.size()) {
    throw std::invalid_argument("\"" + std::string(word) + "\" is not " + what);
  }
  return value;
}

std::string ReadScript(const std::string& path) {
  // The error code keeps the file system queries from throwing their own exception type. A missing
  // path falls through to the open below, which reports it.
  std::error_code error;
  // A folder opens as an empty stream, which would read as a script that does nothing.
  if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
    throw std::invalid_argument("cannot read the target's script " + path + ": it is not a file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument("cannot read the target's script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::invalid_argument("cannot read the target's script " + path);
  return text.str();
}

}  // namespace

// Takes setup by value, so fields not set here, such as the rate, keep what the caller gave, and a
// throw leaves the caller's copy unchanged.
BusTargetSetup ParseBusTarget(std::string_view value, const std::string& baseDirectory, BusTargetSetup setup) {
  const auto words = Words(value);
  if (words.size() == 2 && words[0] == "i2c") {
    setup.bus = "i2c";
    setup.addressBits = 0;
    setup.wordBits = 0;
  } else if (words.size() == 4 && words[0] == "microwire") {
    setup.bus = "microwire";
    setup.addressBits = SmallNumber(words[1], "a count of address bits");
    setup.wordBits = SmallNumber(words[2], "a word length");
    MicrowireTargetMaster::CheckMemory(setup.addressBits, setup.wordBits);
  } else {
    throw std::invalid_argument("expected \"i2c FILE\" or \"microwire ADDRESSBITS WORDBITS FILE\"");
  }
  std::filesystem::path script(words.back());
  // Script "../a.txt" with base "cfg/x" becomes "cfg/a.txt". The path is tidied as text only, so
  // the file need not exist yet.
  if (script.is_relative() && !baseDirectory.empty()) script = std::filesystem::path(baseDirectory) / script;
  setup.script = script.lexically_normal().string();
  return setup;
}

std::uint32_t ParseBitRate(std::string_view value) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // Parsing stops at the first character that is no digit, and the rest is the unit: "100kHz"
  // gives 100 and "kHz", hence 100000.
  const std::string_view unit = value.substr(static_cast<std::size_t>(end - value.data()));
  // Zero stands for an unknown unit. The check below tests for it before dividing by scale, so the
  // order of its conditions matters.
  std::uint64_t scale = 0;
  if (unit.empty() || unit == "Hz") scale = 1;
  if (unit == "kHz") scale = 1'000;
  if (unit == "MHz") scale = 1'000'000;
  // Compared before it is scaled, so that no product wraps round into the range.
  if (error != std::errc() || scale == 0 || number == 0 || number > BusTargetMaster::kFastestRate / scale) {
    throw std::invalid_argument("\"" + std::string(value) + "\" is not a bit clock from 1 Hz to 250 MHz (such as 10000 or 100kHz)");
  }
  return static_cast<std::uint32_t>(number * scale);
}

const AdapterRow& BusTargetAdapter(const BusTargetSetup& setup) {
  return setup.bus == "i2c" ? kI2cTargetAdapter : kMicrowireTargetAdapter;
}

BusTarget MakeBusTarget(const BusTargetSetup& setup, std::shared_ptr<SourcePlayback> playback) {
  // Stays outside the try block because its messages already name the path; parse errors get the
  // path put in front below.
  const std::string text = ReadScript(setup.script);
  BusTarget target;
  try {
    if (setup.bus == "i2c") {
      auto script = ParseI2cScript(text);
      // The report is sized before the script is moved into the master, and both the master and
      // the returned target hold it.
      target.report = std::make_shared<TargetReport>(script.size());
      target.master = std::make_unique<I2cTargetMaster>(std::move(script), setup.rate, target.report, std::move(playback));
    } else {
      auto script = ParseMicrowireScript(text);
      target.report = std::make_shared<TargetReport>(script.size());
      target.master = std::make_unique<MicrowireTargetMaster>(std::move(script), setup.addressBits, setup.wordBits,
                                                              setup.rate, target.report, std::move(playback));
    }
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(setup.script + ", " + error.what());
  }
  return target;
}

}  // namespace tormix::bench
